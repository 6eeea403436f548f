#pragma once

// Drives the program's real file dialog from the event loop, as a user at the keyboard would: each
// queued step waits until a file dialog is up, then types a name and presses Enter, or cancels.
// Message boxes the dialog shows go through the scripted boxes of the test.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace zentrak::test {

class FileDialogDriver
{
public:
    FileDialogDriver()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
        m_clock.start();
    }

    // Types the name (a bare name is taken in the dialog's folder) and presses the dialog's Open
    // or Save button.
    void typeAndAccept(const QString &name)
    {
        m_steps.push_back([name](QFileDialog &dialog) {
            // Typed, so the dialog drops the file it had selected for the name it offered.
            if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                // The name box has the focus, as when the user clicked into it.
                QApplication::setActiveWindow(&dialog);
                edit->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
                QTest::keyClicks(edit, name);
            }
            if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
                for (QAbstractButton *b : buttons->buttons())
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        b->click();
            }
        });
    }
    void cancel()
    {
        m_steps.push_back([](QFileDialog &dialog) { dialog.reject(); });
    }

    // What the driver saw: the steps it took, and the dialog as it came up.
    int stepsTaken = 0;
    QString folderShown; // the folder the dialog showed first
    QString nameOffered; // the name in its name box when it came up

private:
    static QFileDialog *visibleDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    void tick()
    {
        QFileDialog *dialog = visibleDialog();
        // A dialog left up by a failing test is closed rather than waited on for ever.
        if (dialog && m_clock.elapsed() > 10000) {
            dialog->reject();
            return;
        }
        if (!dialog || m_steps.empty())
            return;
        if (stepsTaken == 0) {
            folderShown = dialog->directory().absolutePath();
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameOffered = edit->text();
        }
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        ++stepsTaken;
        step(*dialog);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::deque<std::function<void(QFileDialog &)>> m_steps;
};

} // namespace zentrak::test
