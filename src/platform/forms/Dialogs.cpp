/*
 * Shows the runtime's file, printer and input dialogs through Qt, behind a DialogService that
 * dialogService() hands out: the one installed with setDialogService, or else a built-in Qt
 * service. CommonDialog packs its fields into a FileDialogRequest, asks the service, and on an
 * answer stores the chosen path and name. The Qt file dialogs turn the "|"-separated filter into
 * Qt name filters. Before closing, FlagFileDialog passes the accepted file to confirmFileChoice,
 * which checks it against the flags. fileFilterPatterns and fileMatchesFilter read the same filter
 * format to match names outside any dialog.
 */
#include "platform/forms/Dialogs.h"

#include "platform/forms/MessageBox.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace zentrak {

namespace {

// Only the exact patterns "*" and "*.*" count; "*.mdb" or "*.*;*.txt" as one string do not.
bool matchesEverything(const QString &pattern)
{
    return pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
}

// Qt reads "*.*" as "names with a dot"; the original meant every file.
QString qtPattern(const QString &pattern)
{
    return matchesEverything(pattern) ? QStringLiteral("*") : pattern;
}

// Qt's file dialog, closing on a file only when its flags allow it. The checks of an existing file
// are made here rather than by Qt's "existing file" mode, which cannot ask whether to create one.
class FlagFileDialog : public QFileDialog
{
public:
    FlagFileDialog(QWidget *parent, long flags) : QFileDialog(parent), m_flags(flags) {}

    // Qt calls this on each accept attempt; returning without calling the base keeps the dialog
    // open so the user can pick again. Only the first selected file is checked.
    void accept() override
    {
        const QStringList files = selectedFiles();
        // A folder typed or picked is opened by Qt's own handling.
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir() &&
            !confirmFileChoice(files.first(), m_flags, windowTitle()))
            return;
        QFileDialog::accept();
    }

private:
    long m_flags;
};

class QtDialogService : public DialogService
{
public:
    std::optional<QString> openFile(const FileDialogRequest &request) override
    {
        FlagFileDialog dialog(QApplication::activeWindow(), request.flags);
        prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile even for opening, so a name that does not exist still reaches accept(), where
        // the flags decide.
        dialog.setFileMode(QFileDialog::AnyFile);
        return run(dialog);
    }

    std::optional<QString> saveFile(const FileDialogRequest &request) override
    {
        FlagFileDialog dialog(QApplication::activeWindow(), request.flags);
        prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's own overwrite question is asked only when the flag is set; otherwise an existing
        // file is returned without asking.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.flags & cdlOFNOverwritePrompt));
        return run(dialog);
    }

    std::optional<QString> printerSetup(const QString &currentPrinter,
                                        const std::function<bool()> &mayShow) override
    {
        QPrinter printer;
        // An empty name leaves the printer QPrinter chose by default.
        if (!currentPrinter.isEmpty())
            printer.setPrinterName(currentPrinter);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        if (mayShow && !mayShow())
            return std::nullopt;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return printer.printerName();
    }

    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setLabelText(prompt);
        // An empty title falls back to the application name.
        dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        dialog.setTextValue(defaultText);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

private:
    static void prepare(QFileDialog &dialog, const FileDialogRequest &request)
    {
        // Qt's own dialog matches name filters without regard to case, as the original did; the
        // desktop's native dialogs on Linux do not.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (!request.title.isEmpty())
            dialog.setWindowTitle(request.title);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex counts from 1: with two filters, 2 selects index 1, while 0 or 5 fall
            // back to the first filter.
            int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                            ? request.filterIndex - 1
                            : 0;
            dialog.selectNameFilter(filters.at(index));
        }
        if (!request.initDir.isEmpty())
            dialog.setDirectory(request.initDir);
        if (!request.defaultExt.isEmpty())
            dialog.setDefaultSuffix(request.defaultExt);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
    }

    static std::optional<QString> run(QFileDialog &dialog)
    {
        // A cancelled dialog and an accepted one with no selection both come back as std::nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

// Null until setDialogService is called; setting it back to nullptr restores the Qt service.
DialogService *g_service = nullptr;

} // namespace

void setDialogService(DialogService *service)
{
    g_service = service;
}

DialogService &dialogService()
{
    static QtDialogService real;
    return g_service ? *g_service : real;
}

FileDialogRequest CommonDialog::request() const
{
    // Aggregate order must follow FileDialogRequest's fields: title, filter, filterIndex, initDir,
    // fileName, defaultExt, flags.
    return FileDialogRequest{dialogTitle, filter,     filterIndex, initDir,
                             fileName,    defaultExt, flags};
}

QString CommonDialog::chosen(std::optional<QString> answer, const QString &procedure)
{
    if (!answer) {
        if (cancelError)
            raiseError(vberr::DialogCancelled, procedure);
        return QString();
    }
    fileName = *answer;
    // "/data/x.mdb" gives fileName "/data/x.mdb" and fileTitle "x.mdb".
    fileTitle = QFileInfo(*answer).fileName();
    return *answer;
}

QString CommonDialog::showOpen()
{
    return chosen(dialogService().openFile(request()), QStringLiteral("CommonDialog.ShowOpen"));
}

QString CommonDialog::showSave()
{
    return chosen(dialogService().saveFile(request()), QStringLiteral("CommonDialog.ShowSave"));
}

QString CommonDialog::showPrinter()
{
    // No mayShow callback is passed, so the printer dialog is always shown.
    std::optional<QString> answer = dialogService().printerSetup(printerName, {});
    if (!answer) {
        if (cancelError)
            raiseError(vberr::DialogCancelled, QStringLiteral("CommonDialog.ShowPrinter"));
        return QString();
    }
    printerName = *answer;
    return *answer;
}

bool confirmFileChoice(const QString &path, long flags, const QString &dialogTitle)
{
    const QFileInfo info(path);
    // An existing file passes whatever the flags say.
    if (info.exists())
        return true;
    const QString name = QDir::toNativeSeparators(path);
    const bool mustExist = flags & cdlOFNFileMustExist;
    const bool mayCreate = flags & cdlOFNCreatePrompt;
    // A missing folder is refused under any of the three flags, before the create question can be
    // asked.
    if ((flags & cdlOFNPathMustExist) || mustExist || mayCreate) {
        if (!info.absoluteDir().exists()) {
            MsgBox(name + QStringLiteral("\nPath does not exist.\nCheck the path and try again."),
                   vbOKOnly | vbExclamation, dialogTitle);
            return false;
        }
    }
    // The question wins over the must-exist flag: that pair is how an output file is asked for.
    if (mayCreate)
        return MsgBox(name + QStringLiteral("\nThis file does not exist.\nCreate the file?"),
                      vbYesNo | vbQuestion, dialogTitle) == vbYes;
    if (mustExist) {
        MsgBox(name + QStringLiteral("\nFile not found.\nCheck the file name and try again."),
               vbOKOnly | vbExclamation, dialogTitle);
        return false;
    }
    // With none of these flags, a missing file is accepted as typed.
    return true;
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // A cancel and an empty typed answer give the same "".
    return dialogService().inputBox(prompt, title, defaultText).value_or(QString());
}

QStringList fileFilterPatterns(const QString &filter, int filterIndex)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "Access Database|*.mdb|All Files|*.*" has 4 parts, so 2 pairs; a lone trailing part is
    // dropped by the division. An empty filter splits into one empty part, giving 0 pairs.
    const int pairs = int(parts.size() / 2);
    if (pairs == 0)
        return {QStringLiteral("*")};
    const int entry = filterIndex >= 1 && filterIndex <= pairs ? filterIndex - 1 : 0;
    QStringList patterns;
    // The patterns follow their description: filterIndex 2 gives entry 1 and parts[3], "*.*"; ";"
    // separates several patterns, and blanks are skipped.
    for (const QString &p : parts.at(2 * entry + 1).split(QLatin1Char(';'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            patterns << t;
    }
    // An entry with only blank patterns matches everything, like an empty filter.
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

bool fileMatchesFilter(const QString &fileName, const QString &filter, int filterIndex)
{
    const QString name = QFileInfo(fileName).fileName();
    // A path ending in a separator has no file name and matches nothing.
    if (name.isEmpty())
        return false;
    for (const QString &pattern : fileFilterPatterns(filter, filterIndex)) {
        // This check comes first, so "*.*" also matches a name without a dot, such as "README".
        if (matchesEverything(pattern))
            return true;
        // Each other wildcard becomes a regular expression that is tried on the bare name without
        // regard to case.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Steps over description/pattern pairs; a trailing description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'))) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                patterns << qtPattern(t);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Qt takes the patterns from the brackets at the end of each entry.
        result << parts.at(i).trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    // An empty filter gives an empty list, so prepare() sets no name filters.
    return result;
}

} // namespace zentrak
