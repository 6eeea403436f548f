/*
 * Fills in the program's folder, file name and title from the running executable; Main runs only
 * that step.
 */
#include "core/Module1.h"

#include "core/BuildInfo.h"
#include "core/Globals.h"

#include <QCoreApplication>
#include <QDir>

namespace zentrak {

void InitAppGlobals()
{
    gstrAppPath = QCoreApplication::applicationDirPath();
    // The trailing slash lets callers append a file name directly, as LogFilePath does.
    if (!gstrAppPath.endsWith(QLatin1Char('/')))
        gstrAppPath += QLatin1Char('/');
    gstrExeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    gstrAppTitle = QStringLiteral(ZENTRAK_TITLE);
}

void Main()
{
    InitAppGlobals();
}

} // namespace zentrak
