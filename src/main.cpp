#include "core/Module1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zentrak::Main();
    return app.exec();
}
