#include "reports/modReports.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Strings.h"

#include <QDir>

namespace zentrak {

namespace {
constexpr long kFileAccessError = 75;
}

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
        // written it by now. What the layout delivers for its pages waits for the file.
        pdf.runReport(report);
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
        try {
            pdf.exportReport(report);
        } catch (const VbError &e) {
            if (e.number != kFileAccessError)
                throw;
            // A folder the user may not write to costs this file, not the program.
            WriteLog(QStringLiteral("PDF File not created: ") + dialog.fileName);
            gstrMsg = QStringLiteral("The PDF file could not be written:") + vbCrLf +
                      QDir::toNativeSeparators(dialog.fileName) + vbCrLf +
                      QStringLiteral("Choose a folder you may write to.");
            gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
            return false;
        }
        WriteLog(QStringLiteral("PDF File Created: ") + dialog.fileName);
        return true;
    } catch (const VbError &e) {
        if (e.number == vberr::DialogCancelled)
            return false;
        UnexpectedError(QStringLiteral("CreatePDFFile"), e);
    }
}

} // namespace zentrak
