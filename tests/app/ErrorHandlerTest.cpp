/*
 * Tests for the unexpected-error and user-termination handlers. Each test runs a handler inside
 * endCodeOf, which returns the code the program ended with. It then checks what the fixture
 * recorded: the boxes shown in boxes.shown, the files opened in viewer.shown, the log text, how
 * often the database closer ran and which windows are still loaded. boxes.answer sets the reply
 * that the boxes are given. Cases in a loop share one fixture, so each pass clears those records
 * first.
 */
#include "support/CoreTest.h"

#include "app/SplashScreen.h"
#include "platform/forms/Form.h"
#include "timelog/MainMenu.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Report lines are joined with CR LF, both in the box prompt and in the log.
const QString kCRLF = QStringLiteral("\r\n");

// Builds the prompt expected from UnexpectedError: a header naming the procedure, the error line,
// then fixed termination text, a blank line and the OK/CANCEL instruction.
QString reportFor(const QString &procedure, const QString &errorLine)
{
    return QStringLiteral("Unexpected Error in ") + procedure + kCRLF + errorLine + kCRLF +
           QStringLiteral("Terminating Zentrak") + kCRLF +
           QStringLiteral("Record this error information and contact Tech Support") + kCRLF +
           kCRLF +
           QStringLiteral(
               "Press 'OK' to display the Error Log before terminating, or press 'CANCEL' to "
               "terminate the application without viewing the log.");
}

} // namespace

TEST_F(CoreTest, UnexpectedErrorReportsLogsClosesUnloadsAndEnds)
{
    int closed = 0;
    // Counts closer calls so the test can see that the databases were closed; the checks allow
    // more than one call.
    addDatabaseCloser([&closed] { ++closed; });
    gstrMsgTitle = QStringLiteral("Main Menu");
    // A fixed clock gives the log's time column a known value, 11:00:00 AM, with no elapsed time.
    setClock(QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)));

    struct Case
    {
        long number;
        QString description;
        int answer;
        QString errorLine;
    };
    // The expected error lines show the number's layout: a positive number gets an extra space
    // where the minus sign would go ("Error:  3021" against "Error: -2147467259"). Error 13 with
    // an empty description is reported as "Type mismatch".
    const Case cases[] = {
        {3021, QStringLiteral("No current record."), vbCancel,
         QStringLiteral("Error:  3021;  No current record.")},
        {-2147467259, QStringLiteral("Unspecified error"), vbOK,
         QStringLiteral("Error: -2147467259;  Unspecified error")},
        {13, QString(), vbCancel, QStringLiteral("Error:  13;  Type mismatch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errorLine.toStdString());
        boxes.shown.clear();
        viewer.shown.clear();
        closed = 0;
        // Both windows are loaded so the test can check that the handler unloads every form.
        MainMenu::instance();
        SplashScreen::instance();
        // vbCancel ends after the one report; vbOK also shows a notice and opens the log in the
        // viewer.
        boxes.answer(c.answer);

        const int code = endCodeOf([&] {
            UnexpectedError(QStringLiteral("frmClients:cmdSave_Click"),
                            VbError(c.number, c.description));
        });

        EXPECT_EQ(code, 1);
        const QString report = reportFor(QStringLiteral("frmClients:cmdSave_Click"), c.errorLine);
        ASSERT_GE(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt, report);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Main Menu"));
        // OK and Cancel buttons, a critical icon, and Cancel as the default button.
        EXPECT_EQ(boxes.shown[0].buttons, vbOKCancel | vbCritical | vbDefaultButton2);
        // The report is the last entry of the log (after the splash window's); its last line is too
        // long for the time's column.
        EXPECT_TRUE(logText().endsWith(report + QStringLiteral(": ") + kCRLF +
                                       QString(49, QLatin1Char(' ')) +
                                       QStringLiteral("11:00:00 AM Elapsed: 00:00:00") + kCRLF));
        EXPECT_GE(closed, 1);
        EXPECT_TRUE(Form::forms().isEmpty());
        if (c.answer == vbOK) {
            ASSERT_EQ(boxes.shown.size(), 2);
            EXPECT_EQ(boxes.shown[1].prompt,
                      QStringLiteral("Opening Error Log for viewing.\r\n"
                                     "Be sure to print the log for future reference."));
            EXPECT_EQ(boxes.shown[1].buttons, vbOKOnly | vbInformation);
            EXPECT_EQ(viewer.shown, QStringList{path(QStringLiteral("Zentrak.log"))});
        } else {
            EXPECT_EQ(boxes.shown.size(), 1);
            EXPECT_TRUE(viewer.shown.isEmpty());
        }
        // Runs deferred deletes so the unloaded windows are destroyed before the next case creates
        // them again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CoreTest, SecondUnexpectedErrorWhileTheReportIsShownIsLoggedAndEnds)
{
    // A timer firing while the first box is up fails as well.
    class FailingBoxes : public MessageBoxService
    {
    public:
        // The service's box raises a second error while the first report is being shown.
        int show(const QString &, int, const QString &) override
        {
            ++shown;
            UnexpectedError(QStringLiteral("MainMenu:Timer1_Timer"),
                            VbError(3704, QStringLiteral("Closed")));
        }
        int shown = 0;
    } failing;
    setMessageBoxService(&failing);

    const int code = endCodeOf(
        [] { UnexpectedError(QStringLiteral("frmCover:cmdSave_Click"), VbError(5, QString())); });

    EXPECT_EQ(code, 1);
    // Only one box appears: the nested error is written to the log but gets no box of its own.
    EXPECT_EQ(failing.shown, 1);
    EXPECT_TRUE(logText().contains(
        QStringLiteral("Unexpected Error in MainMenu:Timer1_Timer\r\nError:  3704;  Closed")));
}

TEST_F(CoreTest, TerminatedByUserClosesTellsAndEndsWithoutLogging)
{
    int closed = 0;
    addDatabaseCloser([&closed] { ++closed; });
    gstrMsgTitle = QStringLiteral("Zentrak - Initialization");

    // Mode 2 ends with code 0. The log file is never created.
    EXPECT_EQ(endCodeOf([] { TerminatedByUser(2); }), 0);

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Program terminated by user"));
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly | vbExclamation);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zentrak - Initialization"));
    EXPECT_GE(closed, 1);
    EXPECT_FALSE(QFile::exists(LogFilePath()));
}

TEST_F(CoreTest, TerminatedByUserWithAnotherModeIsAnUnexpectedError)
{
    // Any other mode is handled as an unexpected error in TerminatedByUser and ends with code 1.
    EXPECT_EQ(endCodeOf([] { TerminatedByUser(1); }), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Unexpected Error in TerminatedByUser\r\n")));
}

TEST_F(CoreTest, UnloadingAllWindowsFromCodeEndsNothing)
{
    MainMenu::instance().Show();
    SplashScreen::instance().Show();
    ASSERT_EQ(Form::forms().size(), 2);

    // Unloading every window from code does not end the program, so no endCodeOf is needed here.
    UnloadAllForms();

    EXPECT_TRUE(Form::forms().isEmpty());
    EXPECT_FALSE(MainMenu::loaded());
    EXPECT_FALSE(SplashScreen::loaded());
}

TEST_F(CoreTest, DebugSwitchWithoutDebuggerReportsAsUsual)
{
    // Under a debugger, debug mode would stop in the debugger instead of reaching the report.
    if (isDebuggerAttached())
        GTEST_SKIP() << "running under a debugger";
    gblnDebugMode = true;
    // With no debugger attached, DebugBreak returns false and the normal report follows.
    EXPECT_FALSE(DebugBreak());
    // Error 0 with an empty description still gives a full error line, ending in an empty text.
    EXPECT_EQ(endCodeOf([] { UnexpectedError(QStringLiteral("MAIN"), VbError(0, QString())); }), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Unexpected Error in MAIN\r\nError:  0;  \r\n")));
}
