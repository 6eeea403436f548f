/*
 * Tracks the program's mouse pointer and sounds its beep. Without a QApplication it only keeps the
 * pointer state and stays silent.
 */
#include "platform/forms/Screen.h"

#include <QApplication>
#include <QCursor>

namespace zentrak {

namespace {
int g_pointer = vbDefault;
std::function<void()> g_beep;
} // namespace

void setMousePointer(int pointer)
{
    if (pointer == g_pointer)
        return;
    // One override cursor at most, so "normal" always restores the default.
    if (g_pointer != vbDefault && qApp)
        QApplication::restoreOverrideCursor();
    g_pointer = pointer;
    // The hourglass gives the wait cursor; any other non-default value gives the arrow.
    if (pointer != vbDefault && qApp)
        QApplication::setOverrideCursor(
            QCursor(pointer == vbHourglass ? Qt::WaitCursor : Qt::ArrowCursor));
}

int mousePointer()
{
    return g_pointer;
}

void Beep()
{
    // A handler set by setBeepHandler replaces the system beep.
    if (g_beep)
        g_beep();
    else if (qApp)
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler)
{
    g_beep = std::move(handler);
}

} // namespace zentrak
