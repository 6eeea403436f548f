// zentrak-screenshot WINDOW-ID FILE.png [WINDOW-ID FILE.png ...]
// Saves what each X window shows as a PNG. Run it on the display the windows are on (xcb).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr,
                     "usage: zentrak-screenshot WINDOW-ID FILE.png [WINDOW-ID FILE.png ...]\n");
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    int failures = 0;
    for (int i = 0; i < args.size(); i += 2) {
        bool ok = false;
        const WId id = args[i].toULongLong(&ok, 0);
        const QPixmap picture = ok ? screen->grabWindow(id) : QPixmap();
        if (picture.isNull() || !picture.save(args[i + 1], "PNG")) {
            std::fprintf(stderr, "could not save window %s\n", qPrintable(args[i]));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
