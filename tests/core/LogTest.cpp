/*
 * Checks the log written by WriteLog: the header made for a new log, the entry layout with its
 * time in column 50, elapsed times between entries, the fresh log started after
 * CloseAllFilesAndDatabases, and the copy made of a previous log that reports an error. It also
 * covers status prompts shown and logged by rtnStatusMessage, and GetOSVersion's tab-separated
 * text. setClock fixes the time around kToday, and logLines and logText read back what was
 * written.
 */
#include "support/CoreTest.h"

#include "platform/forms/StatusBar.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// A fixed day keeps the "Log started" line and every entry time predictable.
const QDate kToday(2026, 12, 14);

QDateTime at(int h, int m, int s, QDate day = kToday)
{
    return QDateTime(day, QTime(h, m, s));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of the start-up note: from the third line of the log to the empty line.
QStringList noteLines(const QStringList &log)
{
    QStringList note;
    // Stops at the first empty line, so a log with fewer than three lines gives an empty note.
    for (int i = 2; i < log.size() && !log[i].isEmpty(); ++i)
        note << log[i];
    return note;
}

} // namespace

// A new log has three header lines, a blank line, "Log started" with the clock's date, the entry,
// and a closing blank line. Worked example: "Form Loaded: SplashScreen: " is 27 characters, padded
// with blanks to 49, so the time starts at index 49.
TEST_F(CoreTest, FirstEntryCreatesTheLogWithItsHeader)
{
    // The program file of this folder, with a known date and time.
    writeFile(path(QStringLiteral("Zentrak")), "program");
    QFile program(path(QStringLiteral("Zentrak")));
    ASSERT_TRUE(program.open(QIODevice::ReadWrite));
    // The header's time 3:04:05 PM matches the modification time set here, shown in 12-hour form.
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(15, 4, 5)),
                                    QFileDevice::FileModificationTime));
    program.close();
    gstrExeDate = QStringLiteral("02/29/2024");
    qputenv("OS", "Linux");
    setClock(at(9, 30, 0));

    WriteLog(QStringLiteral("Form Loaded: SplashScreen"));

    const QString text = logText();
    EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")))
        << "every line ends in CR LF";
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(
        lines[0],
        QStringLiteral("Program: Zentrak; Version: 3.07.0042; Date: 02/29/2024; Time: 3:04:05 PM"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("OS: Linux\t")));
    // Four tabs means five fields, the same shape GetOSVersion returns.
    EXPECT_EQ(lines[1].count(QLatin1Char('\t')), 4);
    EXPECT_EQ(lines[2], QStringLiteral("Examining Error File: '") +
                            path(QStringLiteral("Zentrak.log")) + QLatin1Char('\''));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("Log started: 12/14/2026"));
    EXPECT_EQ(lines[5],
              QStringLiteral("Form Loaded: SplashScreen:                       9:30:00 AM"));
    EXPECT_EQ(lines[5].indexOf(QStringLiteral("9:30:00 AM")), 49);
    EXPECT_EQ(lines[6], QString());
    EXPECT_EQ(lines.size(), 7);
}

// The entry text plus ": " fits before the time only up to 49 characters. Length 47 gives 47 + 2 =
// 49, so the time stays on the same line at index 49. Length 48 gives 50, so the text and ": " get
// a line of their own, and the time follows on the next line after 49 blanks.
TEST_F(CoreTest, EntryTimeStandsInColumn50OrOnTheNextLine)
{
    setClock(at(13, 4, 5));
    struct Case
    {
        int length;
        bool sameLine;
    };
    const Case cases[] = {{0, true}, {46, true}, {47, true}, {48, false}, {49, false}, {60, false}};
    for (const Case &c : cases) {
        const QString text(c.length, QLatin1Char('x'));
        WriteLog(text);
        const QStringList lines = logLines();
        // The entry is the last one written: its time line comes just before the final empty line.
        const QString timeLine = lines[lines.size() - 2];
        EXPECT_EQ(timeLine.indexOf(QStringLiteral("1:04:05 PM")), 49) << "length " << c.length;
        if (c.sameLine) {
            EXPECT_TRUE(timeLine.startsWith(text + QStringLiteral(": "))) << c.length;
        } else {
            EXPECT_EQ(lines[lines.size() - 3], text + QStringLiteral(": ")) << c.length;
            EXPECT_TRUE(
                timeLine.startsWith(QString(49, QLatin1Char(' ')) + QStringLiteral("1:04:05 PM")))
                << c.length;
        }
    }
}

// Elapsed time is measured from the previous entry. 10:00:00 to 10:01:15 gives 00:01:15. 10:01:15
// to 23:59:50 gives 13:58:35. 23:59:50 to 00:00:20 on the next day gives 00:00:30 rather than a
// negative span. An entry at the same instant gives 00:00:00, and the first entry shows no elapsed
// time at all.
TEST_F(CoreTest, ElapsedTimeSinceThePreviousEntryAlsoAcrossMidnight)
{
    struct Entry
    {
        QDateTime when;
        QString elapsed; // empty: no elapsed time
    };
    const Entry entries[] = {
        {at(10, 0, 0), QString()},
        {at(10, 1, 15), QStringLiteral("00:01:15")},
        {at(23, 59, 50), QStringLiteral("13:58:35")},
        {at(0, 0, 20, kToday.addDays(1)), QStringLiteral("00:00:30")},
        {at(0, 0, 20, kToday.addDays(1)), QStringLiteral("00:00:00")},
    };
    for (const Entry &e : entries) {
        setClock(e.when);
        WriteLog(QStringLiteral("step"));
    }
    QStringList stepLines = logLines().filter(QRegularExpression(QStringLiteral("^step: ")));
    ASSERT_EQ(stepLines.size(), int(std::size(entries)));
    for (int i = 0; i < stepLines.size(); ++i) {
        if (entries[i].elapsed.isEmpty())
            EXPECT_FALSE(stepLines[i].contains(QStringLiteral("Elapsed")))
                << stepLines[i].toStdString();
        else
            EXPECT_TRUE(stepLines[i].endsWith(QStringLiteral(" Elapsed: ") + entries[i].elapsed))
                << stepLines[i].toStdString();
    }
}

// After the close, the next entry replaces the old content with a new header, which has no "Log
// started" line. The previous entry's time is kept, so the elapsed time of 00:00:05 spans the
// close.
TEST_F(CoreTest, EntryAfterClosingAllFilesStartsTheLogAgain)
{
    setClock(at(10, 0, 0));
    WriteLog(QStringLiteral("before"));
    CloseAllFilesAndDatabases();
    setClock(at(10, 0, 5));
    WriteLog(QStringLiteral("after"));

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Program: Zentrak; ")));
    // The second note line is the verdict on the examined earlier log, which held only the
    // "before" entry.
    EXPECT_EQ(noteLines(lines).value(1), QStringLiteral("No Errors Found in Error Log."));
    EXPECT_FALSE(logText().contains(QStringLiteral("before")));
    EXPECT_FALSE(logText().contains(QStringLiteral("Log started")));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("after: ")));
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral(" Elapsed: 00:00:05")));
}

TEST_F(CoreTest, PreviousLogWithAnUnexpectedErrorIsCopied)
{
    const QString log = path(QStringLiteral("Zentrak.log"));
    const QString copy = path(QStringLiteral("ZentrakError.log"));
    const QByteArray failed = "Program: Zentrak\r\nunexpected error in frmClients:cmdSave_Click\r\n"
                              "Error:  3022;  duplicate\r\nTerminating Zentrak\r\nlast line\r\n";
    const QByteArray clean = "Program: Zentrak\r\nForm Loaded: SplashScreen: 9:00:00 AM\r\n";
    struct Case
    {
        const char *name;
        std::optional<QByteArray> previous;
        QStringList noteAfterFirstLine;
        QByteArray copyAfter; // "older copy" when the copy must stay as it was
    };
    const Case cases[] = {
        {"no earlier log", std::nullopt, {}, "older copy"},
        {"earlier log without a report",
         clean,
         {QStringLiteral("No Errors Found in Error Log.")},
         "older copy"},
        {"report in lower case",
         failed,
         {QStringLiteral("Errors Found in Error Log "),
          QStringLiteral("Copying '%1' to '%2'").arg(log, copy)},
         failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Closing first makes the next WriteLog start a new log, which examines the file written
        // for this case.
        CloseAllFilesAndDatabases();
        QFile::remove(log);
        writeFile(copy, "older copy");
        if (c.previous)
            writeFile(log, *c.previous);

        WriteLog(QStringLiteral("Form Loaded: SplashScreen"));

        QStringList expected{QStringLiteral("Examining Error File: '%1'").arg(log)};
        expected << c.noteAfterFirstLine;
        EXPECT_EQ(noteLines(logLines()), expected);
        EXPECT_EQ(readFile(copy), c.copyAfter);
    }
}

// The message goes to panel 1 of the window's StatusBar and is logged the same way. Each CR LF, LF
// or CR becomes a blank, then pairs of blanks are halved once: "a\r\n b" ends as "a b", and three
// blanks end as two. An empty message shows gstrDefaultStatus but logs an empty entry.
TEST_F(CoreTest, StatusPromptShowsInTheFirstPanelAndIsLogged)
{
    QWidget window;
    auto *bar = new StatusBar(&window);
    bar->setPanelCount(5);
    gstrDefaultStatus = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
    setClock(at(8, 0, 0));
    struct Case
    {
        QString message, panel, logged;
    };
    const Case cases[] = {
        {QStringLiteral("Please enter the Start Time"),
         QStringLiteral("Please enter the Start Time"),
         QStringLiteral("Please enter the Start Time")},
        {QStringLiteral("Line one\r\nLine two\nthree\rfour"),
         QStringLiteral("Line one Line two three four"),
         QStringLiteral("Line one Line two three four")},
        {QStringLiteral("a\r\n b"), QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("three   blanks"), QStringLiteral("three  blanks"),
         QStringLiteral("three  blanks")},
        {QString(), gstrDefaultStatus, QString()},
    };
    for (const Case &c : cases) {
        rtnStatusMessage(&window, c.message);
        EXPECT_EQ(bar->panelText(1), c.panel);
        const QStringList lines = logLines();
        // The first 49 characters of the entry line are the text plus ": ", padded out to the time
        // column.
        EXPECT_EQ(lines[lines.size() - 2].left(49),
                  (c.logged + QStringLiteral(": ")).leftJustified(49))
            << c.message.toStdString();
    }
}

// Without a StatusBar nothing is logged, so the log file is not even created.
TEST_F(CoreTest, StatusPromptForAWindowWithoutStatusBarDoesNothing)
{
    QWidget window;
    rtnStatusMessage(&window, QStringLiteral("Please select a Driver"));
    EXPECT_FALSE(QFile::exists(LogFilePath()));
}

// GetOSVersion always gives five non-empty tab-separated fields. The first holds the OS variable,
// or "<Error>" when the variable is unset or longer than 255 characters. Exactly 255 characters
// are kept as they are.
TEST(OperatingSystemText, FiveFieldsWithErrorForWhatCannotBeRead)
{
    struct Case
    {
        std::optional<QByteArray> os;
        QString firstField;
    };
    const Case cases[] = {
        {QByteArray("Windows_NT"), QStringLiteral("Windows_NT")},
        {std::nullopt, QStringLiteral("<Error>")},
        {QByteArray(256, 'x'), QStringLiteral("<Error>")},
        {QByteArray(255, 'x'), QString(255, QLatin1Char('x'))},
    };
    for (const Case &c : cases) {
        if (c.os)
            qputenv("OS", *c.os);
        else
            qunsetenv("OS");
        const QStringList fields = GetOSVersion().split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 5);
        EXPECT_EQ(fields[0], c.firstField);
        for (int i = 1; i < 5; ++i)
            EXPECT_FALSE(fields[i].isEmpty()) << i;
    }
}
