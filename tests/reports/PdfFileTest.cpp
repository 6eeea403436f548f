// The PDF output: the file dialog's settings, the file written, a cancelled dialog, a file that
// cannot be written, and the real dialog asked for a new file.
#include "ReportsTest.h"

#include "core/Globals.h"
#include "reports/modReports.h"
#include "reports/rptTimeSheet3.h"
#include "support/FileDialogDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Each test prints a time sheet for the week of 4 to 10 April 2011 with a temporary folder as the
// current directory, apart from the program folder, so the tests can tell which folder the dialog
// offers and check that the working directory is unchanged after CreatePDFFile returns.
class PdfFile : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        gdteReportDates[0] = toVbDate(QDate(2011, 4, 4));
        gdteReportDates[1] = toVbDate(QDate(2011, 4, 10));
        gintReportOutput = 4;
        QDir::setCurrent(elsewhere.path());
    }

    // Builds a time sheet whose data control reads the given entries from memory; the caller owns
    // the report and hands it to CreatePDFFile.
    std::unique_ptr<rptTimeSheet3> sheet(const QList<Entry> &entries)
    {
        auto r = std::make_unique<rptTimeSheet3>();
        r->dataControl().setSource(timeSheetRows(entries));
        return r;
    }
    static QList<Entry> oneEntry()
    {
        // The entry runs from 09:00 to 11:30 on Tuesday 5 April, so the sheet shows 2.50 hours,
        // which is the "TUE 04/05/11 2.50 Design" line the tests look for.
        return {{"Acme Corp", "Website", QDate(2011, 4, 5), "09:00", "11:30", "Design", 20}};
    }

    // Deleted with its contents when the fixture is destroyed, so each test starts with an empty
    // current directory.
    QTemporaryDir elsewhere;
};

TEST_F(PdfFile, AsksForTheNameInTheProgramFolderAndWritesTheChosenFile)
{
    const QString chosen = elsewhere.filePath("week.pdf");
    services.dialogs.answer(DialogKind::Open, chosen);
    auto r = sheet(oneEntry());
    EXPECT_TRUE(CreatePDFFile(*r));

    ASSERT_EQ(services.dialogs.shown.size(), 1);
    const FileDialogRequest &asked = services.dialogs.shown[0].request;
    EXPECT_EQ(asked.title, "Select Output File Name");
    EXPECT_EQ(asked.initDir, programDir());
    EXPECT_EQ(asked.fileName, "Zentrak.pdf");
    EXPECT_EQ(asked.filter, "Adobe Acrobat Files (*.pdf)|*.PDF|All Files (*.*)|*.*");
    EXPECT_EQ(asked.defaultExt, ".PDF");
    EXPECT_EQ(asked.flags, 0xA3000);

    EXPECT_TRUE(pdfLines(chosen).contains("TUE 04/05/11 2.50 Design"));
    EXPECT_TRUE(logText().contains("PDF File Created: " + chosen));
    EXPECT_TRUE(boxes.shown.isEmpty());
    // Compared with the canonical form of the temporary path, since that path may pass through a
    // symbolic link that the current path resolves.
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
}

TEST_F(PdfFile, KeepingTheProposedNameWritesTheProgramFoldersFile)
{
    services.dialogs.answer(DialogKind::Open, path("Zentrak.pdf"));
    auto r = sheet(oneEntry());
    EXPECT_TRUE(CreatePDFFile(*r));
    // The copy at report end and the chosen file are the same file.
    EXPECT_TRUE(pdfLines(path("Zentrak.pdf")).contains("TUE 04/05/11 2.50 Design"));
}

TEST_F(PdfFile, ACancelledDialogWritesNoFileAndSaysNothing)
{
    services.dialogs.cancel(DialogKind::Open);
    auto r = sheet(oneEntry());
    EXPECT_FALSE(CreatePDFFile(*r));
    EXPECT_EQ(services.dialogs.shown.size(), 1);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(logText().contains("PDF File Created"));
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
    // The sheet's own copy was written when the run ended, before the dialog.
    EXPECT_TRUE(QFile::exists(path("Zentrak.pdf")));
}

TEST_F(PdfFile, AnEmptyRunAsksForNoFile)
{
    auto r = sheet({});
    // With no rows, the run shows its message box and CreatePDFFile returns false before any
    // dialog is asked for.
    EXPECT_FALSE(CreatePDFFile(*r));
    EXPECT_TRUE(services.dialogs.shown.isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "Nothing to report");
}

TEST_F(PdfFile, AFileThatCannotBeWrittenIsToldAndTheProgramGoesOn)
{
    // A plain file sits where the chosen path needs a folder, so the PDF below it cannot be
    // created.
    QFile blocker(elsewhere.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString chosen = elsewhere.filePath("not-a-folder/week.pdf");
    services.dialogs.answer(DialogKind::Open, chosen);
    auto r = sheet(oneEntry());
    bool written = true;
    // The call must not end the program; written starts true, so the false checked after the call
    // comes from CreatePDFFile itself.
    EXPECT_FALSE(endsProgram([&] { written = CreatePDFFile(*r); }));
    EXPECT_FALSE(written);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("The PDF file could not be written:"));
    EXPECT_TRUE(boxes.shown[0].prompt.contains(chosen)) << boxes.shown[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    EXPECT_TRUE(logText().contains("PDF File not created: " + chosen));
    EXPECT_FALSE(logText().contains("PDF File Created"));
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
}

// The program's own file dialog, typed into as a user would.
class PdfFileDialog : public PdfFile
{
protected:
    // With no dialog service set, CreatePDFFile opens the program's own dialog, which
    // FileDialogDriver fills in step by step.
    void SetUp() override
    {
        PdfFile::SetUp();
        setDialogService(nullptr);
    }
};

TEST_F(PdfFileDialog, ANewNameIsWrittenAfterTheQuestionWhetherToCreateIt)
{
    FileDialogDriver user;
    // The name is typed without an extension, and the dialog adds the default .PDF to give
    // report-week1.PDF below; because that name is new, the dialog asks whether to create it, and
    // the Yes queued next answers.
    user.typeAndAccept(elsewhere.filePath("report-week1"));
    boxes.answer(vbYes);
    auto r = sheet(oneEntry());
    EXPECT_TRUE(CreatePDFFile(*r));

    EXPECT_EQ(user.folderShown, QDir(programDir()).absolutePath());
    EXPECT_EQ(user.nameOffered, "Zentrak.pdf");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains("Create the file?"));
    EXPECT_EQ(boxes.shown[0].buttonSet(), int(vbYesNo));
    const QString written = elsewhere.filePath("report-week1.PDF");
    EXPECT_TRUE(pdfLines(written).contains("TUE 04/05/11 2.50 Design"));
    EXPECT_TRUE(logText().contains("PDF File Created: " + written));
}

TEST_F(PdfFileDialog, CancelOrNoToTheQuestionWritesNothing)
{
    // Without a name, the dialog is cancelled at once: one step and no question. With a new name,
    // the No brings the dialog back, so a second step cancels it after one question.
    const struct
    {
        bool typesANewName; // and answers No before cancelling
        int questions;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto &c : cases) {
        // The record of boxes carries over between cases, so it is cleared to count each case's
        // questions on their own.
        boxes.shown.clear();
        FileDialogDriver user;
        if (c.typesANewName) {
            user.typeAndAccept(elsewhere.filePath("report-week1.pdf"));
            boxes.answer(vbNo);
        }
        user.cancel();
        auto r = sheet(oneEntry());
        EXPECT_FALSE(CreatePDFFile(*r));
        EXPECT_EQ(boxes.shown.size(), c.questions);
        EXPECT_EQ(user.stepsTaken, c.typesANewName ? 2 : 1);
        EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(logText().contains("PDF File Created"));
    }
}

} // namespace
