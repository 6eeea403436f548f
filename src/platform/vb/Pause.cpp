/*
 * Sleeps the calling thread for a pause scaled by one shared factor, and pumps events only when an
 * application object exists.
 */
#include "platform/vb/Pause.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace zentrak {

namespace {
double g_scale = 1.0;
}

void setPauseScale(double scale)
{
    g_scale = scale;
}

double pauseScale()
{
    return g_scale;
}

void Sleep(int milliseconds)
{
    // Truncation means a scale of 0 skips sleeping.
    int ms = int(milliseconds * g_scale);
    if (ms > 0)
        QThread::msleep(ms);
}

void DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace zentrak
