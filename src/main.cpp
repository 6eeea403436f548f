#include "app/AllocatorThresholds.h"
#include "app/Module1.h"
#include "app/ProgramWiring.h"
#include "core/modOpenControlDB.h"
#include "framework/frmAbout.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    zentrak::SetAllocatorThresholds();
    // The control database's key derivation runs while the application and its first windows are
    // made (the application object has no program file yet: the system names it).
    zentrak::OpenControlDatabaseAhead(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    QApplication app(argc, argv);
    QApplication::setWindowIcon(zentrak::ProgramIcon());
    zentrak::WireProgram();
    zentrak::Main();
    return app.exec();
}
