#include "platform/forms/Dialogs.h"

#include "platform/vb/VbError.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace zentrak {

namespace {

bool matchesEverything(const QString &pattern)
{
    return pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
}

// Qt reads "*.*" as "names with a dot"; the original meant every file.
QString qtPattern(const QString &pattern)
{
    return matchesEverything(pattern) ? QStringLiteral("*") : pattern;
}

class QtDialogService : public DialogService
{
public:
    std::optional<QString> openFile(const FileDialogRequest &request) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        return run(dialog);
    }

    std::optional<QString> saveFile(const FileDialogRequest &request) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.flags & cdlOFNOverwritePrompt));
        return run(dialog);
    }

    std::optional<QString> printerSetup(const QString &currentPrinter) override
    {
        QPrinter printer;
        if (!currentPrinter.isEmpty())
            printer.setPrinterName(currentPrinter);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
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
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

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
    std::optional<QString> answer = dialogService().printerSetup(printerName);
    if (!answer) {
        if (cancelError)
            raiseError(vberr::DialogCancelled, QStringLiteral("CommonDialog.ShowPrinter"));
        return QString();
    }
    printerName = *answer;
    return *answer;
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return dialogService().inputBox(prompt, title, defaultText).value_or(QString());
}

QStringList fileFilterPatterns(const QString &filter, int filterIndex)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const int pairs = int(parts.size() / 2);
    if (pairs == 0)
        return {QStringLiteral("*")};
    const int entry = filterIndex >= 1 && filterIndex <= pairs ? filterIndex - 1 : 0;
    QStringList patterns;
    for (const QString &p : parts.at(2 * entry + 1).split(QLatin1Char(';'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            patterns << t;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

bool fileMatchesFilter(const QString &fileName, const QString &filter, int filterIndex)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return false;
    for (const QString &pattern : fileFilterPatterns(filter, filterIndex)) {
        if (matchesEverything(pattern))
            return true;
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
    return result;
}

} // namespace zentrak
