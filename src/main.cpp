#include "app/Module1.h"
#include "app/ProgramWiring.h"
#include "framework/frmAbout.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(zentrak::ProgramIcon());
    zentrak::WireProgram();
    zentrak::Main();
    return app.exec();
}
