/*
 * Polls `ready` on a 5 ms timer from whatever event loop runs. When it holds or five seconds pass,
 * the timer stops and both the heap timer and its clock are freed.
 */
#include "support/WhenReady.h"

#include "platform/forms/Form.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace zentrak::test {

void whenReady(const std::function<bool()> &ready, const std::function<void()> &action)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (ready()) {
            timer->stop();
            action();
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            ADD_FAILURE() << "the window was never ready";
            for (Form *f : Form::forms())
                f->Hide();
        } else {
            // Not ready yet: the timer and clock stay alive for the next tick.
            return;
        }
        timer->deleteLater();
        delete clock;
    });
    timer->start();
}

} // namespace zentrak::test
