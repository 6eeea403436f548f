#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zentrak {

// File dialog flags with the runtime's values (the ones that change what the dialogs do here).
enum FileOpenConstants : long {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNNoValidate = 0x100,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNCreatePrompt = 0x2000,
    cdlOFNExplorer = 0x80000,
    cdlOFNLongNames = 0x200000,
};

// What a file dialog is asked to show. The filter is in the runtime's form: pairs of a
// description and its patterns, all separated by "|" ("Access Database|*.mdb|All Files|*.*"),
// several patterns of one entry separated by ";"; filterIndex counts the pairs from 1.
struct FileDialogRequest
{
    QString title;
    QString filter;
    int filterIndex = 1;
    QString initDir;
    QString fileName;   // the name (or path) offered first
    QString defaultExt; // added to a typed name without extension
    long flags = 0;
};

// The dialogs: the real service shows Qt dialogs, tests install a script. Each returns nothing
// (std::nullopt) when the user cancelled.
class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
    // The printer set-up dialog; the chosen printer's name. `mayShow`, when given, is asked once
    // the dialog has been made (Qt asks the print system for its printers as it makes it), before
    // it shows: false leaves it unshown, as if cancelled.
    virtual std::optional<QString> printerSetup(const QString &currentPrinter,
                                                const std::function<bool()> &mayShow) = 0;
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
};

void setDialogService(DialogService *service);
DialogService &dialogService();

// The common dialog, as the control on a window held it: set the fields, then show. A cancelled
// dialog raises 32755 when cancelError is set; otherwise it returns "" and leaves the fields alone.
class CommonDialog
{
public:
    QString dialogTitle;
    QString filter;
    int filterIndex = 1;
    QString initDir;
    QString fileName;  // the chosen file's full path after a show
    QString fileTitle; // the chosen file's name without its folder
    QString defaultExt;
    long flags = 0;
    bool cancelError = false;
    QString printerName; // the printer offered first, then the one chosen

    QString showOpen();
    QString showSave();
    QString showPrinter();

private:
    FileDialogRequest request() const;
    QString chosen(std::optional<QString> answer, const QString &procedure);
};

// Whether a file dialog may close on the file the user accepted, by its flags: a name whose folder
// is missing is refused when the flags ask for an existing path (a file that must exist, or one
// that may be created); a missing file is refused when it must exist, or, with the create prompt,
// taken only after the user answered Yes to the question whether to create it. Refusals and the
// question are message boxes under the dialog's title; a refused name keeps the dialog open.
bool confirmFileChoice(const QString &path, long flags, const QString &dialogTitle);

// The runtime's input box: the text typed, or "" when cancelled.
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString());

// The patterns of the filter's entry number filterIndex (from 1; an index out of range takes the
// first entry). An empty filter gives "*".
QStringList fileFilterPatterns(const QString &filter, int filterIndex);
// Whether a file name matches the patterns of that entry, without regard to case ("*.mdb" matches
// "X.MDB"); "*.*" matches every name, as it did on the original system.
bool fileMatchesFilter(const QString &fileName, const QString &filter, int filterIndex);
// The filter in Qt's form: "Access Database (*.mdb)", one entry per pair.
QStringList qtNameFilters(const QString &filter);

} // namespace zentrak
