#pragma once

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/TextViewer.h"
#include "support/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <functional>

namespace zentrak::test {

// A program folder with the program identity set, the text window recorded, the end of the
// program observable and the log's clock under the test's control.
class CoreTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gstrVersion = QStringLiteral("3.07.0042");
        setTextViewerService(&viewer);
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override
    {
        CloseAllFilesAndDatabases();
        setLogClock({});
        setEndProgramHandler({});
        setTextViewerService(nullptr);
        ProgramFolderTest::TearDown();
    }

    void setClock(const QDateTime &t)
    {
        m_now = t;
        setLogClock([this] { return m_now; });
    }
    QStringList logLines() const { return logText().split(QStringLiteral("\r\n")); }

    // The exit code the program ended with, or -1 (and a failure) when it did not end.
    static int endCodeOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const ProgramEnded &e) {
            return e.code;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    RecordingTextViewer viewer;

private:
    QDateTime m_now;
};

// Pumps events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

} // namespace zentrak::test
