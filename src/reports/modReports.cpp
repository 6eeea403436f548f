#include "reports/modReports.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"

#include <QDir>

namespace zentrak {

bool CreatePDFFile(Report &report)
{
    const QString savedDir = QDir::currentPath();
    struct RestoreDir
    {
        const QString &dir;
        ~RestoreDir() { QDir::setCurrent(dir); }
    } restore{savedDir};

    try {
        PdfExport pdf;
        // The run ends before the dialog: a layout that writes a file of its own at its end has
        // written it by now.
        report.run();
        if (report.isCancelled())
            return false;

        CommonDialog dialog;
        dialog.initDir = gstrAppPath;
        dialog.dialogTitle = QStringLiteral("Select Output File Name");
        dialog.filter = QStringLiteral("Adobe Acrobat Files (*.pdf)|*.PDF|All Files (*.*)|*.*");
        dialog.fileName = gstrExeName + QStringLiteral(".pdf");
        dialog.defaultExt = QStringLiteral(".PDF");
        dialog.flags = cdlOFNExplorer | 0x20000 /* no network button */ | cdlOFNCreatePrompt |
                       cdlOFNFileMustExist;
        dialog.cancelError = true;
        dialog.showOpen();

        pdf.setFileName(dialog.fileName);
        pdf.exportReport(report);
        WriteLog(QStringLiteral("PDF File Created: ") + dialog.fileName);
        return true;
    } catch (const VbError &e) {
        if (e.number == vberr::DialogCancelled)
            return false;
        UnexpectedError(QStringLiteral("CreatePDFFile"), e);
    }
}

} // namespace zentrak
