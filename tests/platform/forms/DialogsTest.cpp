/*
 * Covers the file-filter helpers, the CommonDialog open, save, printer and input paths, and
 * confirmFileChoice, first against scripted doubles and then against a real QFileDialog. Tests
 * that build ServiceDoubles queue answers or cancels in doubles.dialogs and read back each request
 * from doubles.dialogs.shown. The FileChoice fixture installs ScriptedMessageBoxes as the message
 * box service for each of its tests and removes it afterwards. The real dialog is driven either by
 * a polling timer or by FileDialogDriver, each set up before showOpen blocks.
 */
#include "platform/forms/Dialogs.h"
#include "platform/vb/VbError.h"
#include "support/Doubles.h"
#include "support/FileDialogDriver.h"
#include "support/ServiceDoubles.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

// A filter is a bar-separated list of description and pattern pairs; the index used below counts
// those pairs from 1.
const QString kDatabaseFilter = QStringLiteral("Access Database|*.mdb|All Files|*.*");

TEST(FileFilter, MatchesWithoutRegardToCase)
{
    // The filter "Access Database|*.mdb|All Files|*.*" with index 1 accepts only names ending in
    // .mdb in any case, and with index 2 accepts every file. Patterns split at semicolons, with or
    // without a blank after. An empty filter matches any name, and a bare "mdb" fails "*.mdb".
    const struct
    {
        const char *name;
        const char *filter;
        int index;
        bool matches;
    } cases[] = {
        {"ZentrakDB.mdb", "Access Database|*.mdb|All Files|*.*", 1, true},
        {"ZENTRAKDB.MDB", "Access Database|*.mdb|All Files|*.*", 1, true},
        {"/home/user/Data/Old.Mdb", "Access Database|*.mdb|All Files|*.*", 1, true},
        {"notes.txt", "Access Database|*.mdb|All Files|*.*", 1, false},
        {"notes.txt", "Access Database|*.mdb|All Files|*.*", 2, true},
        {"README", "Access Database|*.mdb|All Files|*.*", 2, true},     // "*.*" is every file
        {"notes.txt", "Access Database|*.mdb|All Files|*.*", 9, false}, // out of range: the first
        {"Logo.BMP", "Pictures|*.gif; *.bmp;*.jpg", 1, true},
        {"Logo.png", "Pictures|*.gif; *.bmp;*.jpg", 1, false},
        {"Report.PDF", "PDF (*.pdf)|*.pdf", 1, true},
        {"anything", "", 1, true},
        {"mdb", "Access Database|*.mdb", 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            fileMatchesFilter(QString::fromLatin1(c.name), QString::fromLatin1(c.filter), c.index),
            c.matches)
            << c.name << " " << c.filter << " " << c.index;
}

// In the Qt form, "*.*" becomes "*" and the semicolon-separated patterns appear blank-separated
// inside the parentheses after the description.
TEST(FileFilter, TurnsIntoQtNameFilters)
{
    EXPECT_EQ(qtNameFilters(kDatabaseFilter),
              QStringList({"Access Database (*.mdb)", "All Files (*)"}));
    EXPECT_EQ(qtNameFilters("Pictures|*.gif;*.bmp"), QStringList({"Pictures (*.gif *.bmp)"}));
    EXPECT_EQ(fileFilterPatterns("Pictures|*.gif;*.bmp", 1), QStringList({"*.gif", "*.bmp"}));
}

TEST(CommonDialog, ACancelledDialogRaisesOnlyWhenAsked)
{
    ServiceDoubles doubles;
    CommonDialog dlg;
    dlg.dialogTitle = "Select Database";
    dlg.filter = kDatabaseFilter;
    dlg.initDir = "/data";
    dlg.fileName = "ZentrakDB.mdb";
    dlg.flags = cdlOFNFileMustExist | cdlOFNHideReadOnly;

    // Nothing is queued and cancelError is still false, so the call returns "" without raising and
    // leaves fileName as it was.
    EXPECT_EQ(dlg.showOpen(), "");
    EXPECT_EQ(dlg.fileName, "ZentrakDB.mdb");

    dlg.cancelError = true;
    doubles.dialogs.cancel(DialogKind::Open);
    try {
        dlg.showOpen();
        ADD_FAILURE() << "no error for a cancelled dialog";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::DialogCancelled);
    }

    // An answer sets fileName to the full path and fileTitle to its last part, with the case kept
    // as given.
    doubles.dialogs.answer(DialogKind::Open, "/data/Other.MDB");
    EXPECT_EQ(dlg.showOpen(), "/data/Other.MDB");
    EXPECT_EQ(dlg.fileName, "/data/Other.MDB");
    EXPECT_EQ(dlg.fileTitle, "Other.MDB");

    // One request is recorded per call, including the first call that had nothing queued. The
    // first request therefore still carries the properties set above.
    ASSERT_EQ(doubles.dialogs.shown.size(), 3);
    const FileDialogRequest &r = doubles.dialogs.shown.first().request;
    EXPECT_EQ(r.title, "Select Database");
    EXPECT_EQ(r.filter, kDatabaseFilter);
    EXPECT_EQ(r.initDir, "/data");
    EXPECT_EQ(r.fileName, "ZentrakDB.mdb");
    EXPECT_EQ(r.flags, cdlOFNFileMustExist | cdlOFNHideReadOnly);
}

TEST(CommonDialog, SavePrinterAndInputAnswersFromTheScript)
{
    ServiceDoubles doubles;
    CommonDialog dlg;
    dlg.filter = "PDF File|*.pdf";
    doubles.dialogs.answer(DialogKind::Save, "/tmp/TimeSheet.pdf");
    EXPECT_EQ(dlg.showSave(), "/tmp/TimeSheet.pdf");

    dlg.printerName = "Office";
    doubles.dialogs.answer(DialogKind::Printer, "Laser");
    EXPECT_EQ(dlg.showPrinter(), "Laser");
    EXPECT_EQ(dlg.printerName, "Laser");
    // With nothing queued the printer call returns "" and keeps the printer name from the previous
    // answer.
    EXPECT_EQ(dlg.showPrinter(), ""); // nothing queued: cancelled
    EXPECT_EQ(dlg.printerName, "Laser");
    // shown[0] is the save request, so shown[1] is the first printer request. Its text is the
    // printerName at the time of that call.
    EXPECT_EQ(doubles.dialogs.shown[1].text, "Office");

    // With nothing queued InputBox returns its default, but a queued cancel gives "" even when a
    // default is passed.
    EXPECT_EQ(InputBox("Search for:", "Search", "Smith"), "Smith");
    doubles.dialogs.answer(DialogKind::Input, "Jones");
    EXPECT_EQ(InputBox("Search for:", "Search"), "Jones");
    doubles.dialogs.cancel(DialogKind::Input);
    EXPECT_EQ(InputBox("Search for:", "Search", "Smith"), "");
    EXPECT_EQ(doubles.dialogs.shown.last().prompt, "Search for:");
}

// The real dialog lists files whatever the case of their extension, and hides the others.
TEST(CommonDialog, TheRealOpenDialogFiltersWithoutRegardToCase)
{
    // Two of the files match *.mdb in different cases; notes.txt matches only the second filter
    // pair.
    QTemporaryDir dir;
    for (const char *name : {"ZentrakDB.mdb", "OLD.MDB", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    // The zero-length single shot fires once showOpen's modal loop is running. It starts a 50 ms
    // poll that finds the visible QFileDialog, reads the rows of its list view into listed, then
    // types a name and accepts.
    QTimer::singleShot(0, [&] {
        auto *timer = new QTimer;
        QElapsedTimer clock;
        clock.start();
        // clock is captured by value after start(), so each poll measures from when the poll
        // began.
        QObject::connect(timer, &QTimer::timeout, [&, timer, clock] {
            QFileDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            if (view && view->model()) {
                listed.clear();
                QAbstractItemModel *m = view->model();
                for (int i = 0; i < m->rowCount(view->rootIndex()); ++i)
                    listed << m->index(i, 0, view->rootIndex()).data().toString();
            }
            // The two .mdb files are the rows expected. The 5000 ms limit ends the dialog even if
            // the list never fills, so the test fails instead of hanging.
            if (listed.size() >= 2 || clock.elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText(QStringLiteral("OLD.MDB"));
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        timer->start(50);
    });
    CommonDialog dlg;
    dlg.filter = kDatabaseFilter;
    dlg.initDir = dir.path();
    dlg.flags = cdlOFNFileMustExist;
    const QString chosen = dlg.showOpen();
    // Sorted so the check does not depend on the view's row order.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"OLD.MDB", "ZentrakDB.mdb"}));
    EXPECT_EQ(chosen, dir.filePath("OLD.MDB"));
}

// The flags of an output file asked for in an open dialog: a new name after the question, an
// existing file as it is.
constexpr long kOutputFlags = cdlOFNExplorer | 0x20000 | cdlOFNCreatePrompt | cdlOFNFileMustExist;

// dir and boxes are built before SetUp, which installs the scripted boxes and creates the one
// existing file the cases rely on. TearDown resets the service to nullptr.
class FileChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setMessageBoxService(&boxes);
        QFile existing(dir.filePath("Zentrak.pdf"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    void TearDown() override { setMessageBoxService(nullptr); }

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
};

// kOutputFlags holds both CreatePrompt and FileMustExist. For a missing file in an existing
// folder, the create question is asked instead of "File not found.". A missing folder is refused
// after an OK box under either flag, and flags 0 take any name.
TEST_F(FileChoice, TheFlagsDecideWhetherANameIsTakenAskedAboutOrRefused)
{
    const struct
    {
        const char *name;
        long flags;
        int answer; // to the box, 0 when none is expected
        bool taken;
        const char *says;
    } cases[] = {
        {"Zentrak.pdf", kOutputFlags, 0, true, ""},
        {"report-week1.pdf", kOutputFlags, vbYes, true,
         "This file does not exist.\nCreate the file?"},
        {"report-week1.pdf", kOutputFlags, vbNo, false, "Create the file?"},
        {"no-folder/report.pdf", kOutputFlags, vbOK, false, "Path does not exist."},
        {"report-week1.pdf", cdlOFNFileMustExist, vbOK, false, "File not found."},
        {"Zentrak.pdf", cdlOFNFileMustExist, 0, true, ""},
        {"report-week1.pdf", cdlOFNPathMustExist, 0, true, ""},
        {"no-folder/report.pdf", cdlOFNPathMustExist, vbOK, false, "Path does not exist."},
        {"no-folder/report.pdf", 0, 0, true, ""},
    };
    for (const auto &c : cases) {
        boxes.shown.clear();
        // An answer is queued only when a box is expected, so the count check below also catches
        // an unexpected box.
        if (c.answer)
            boxes.answer(c.answer);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(confirmFileChoice(path, c.flags, "Select Output File Name"), c.taken)
            << c.name << " " << c.flags;
        ASSERT_EQ(boxes.shown.size(), c.answer ? 1 : 0) << c.name << " " << c.flags;
        if (c.answer) {
            EXPECT_TRUE(boxes.shown[0].prompt.startsWith(path))
                << boxes.shown[0].prompt.toStdString();
            EXPECT_TRUE(boxes.shown[0].prompt.contains(QLatin1String(c.says)))
                << boxes.shown[0].prompt.toStdString();
            EXPECT_EQ(boxes.shown[0].title, "Select Output File Name");
        }
    }
    // Even after a Yes, confirmFileChoice only decides and leaves the file uncreated.
    EXPECT_FALSE(QFile::exists(dir.filePath("report-week1.pdf"))); // asking creates nothing
}

// The real dialog, typed into: a new name is taken after the question (with the default
// extension), a No keeps the dialog up, an existing file is taken without a word.
TEST_F(FileChoice, TheRealOpenDialogTakesANewNameAfterTheQuestion)
{
    CommonDialog dlg;
    dlg.dialogTitle = "Select Output File Name";
    dlg.filter = "Adobe Acrobat Files (*.pdf)|*.PDF|All Files (*.*)|*.*";
    dlg.initDir = dir.path();
    dlg.fileName = "Zentrak.pdf";
    // The typed name "report-week1" has no extension, so ".PDF" is appended, giving
    // report-week1.PDF.
    dlg.defaultExt = ".PDF";
    dlg.flags = kOutputFlags;
    dlg.cancelError = true;

    {
        FileDialogDriver user;
        user.typeAndAccept("report-week1");
        // The Yes is queued for the create question that the typed new name brings up inside
        // showOpen.
        boxes.answer(vbYes);
        EXPECT_EQ(dlg.showOpen(), dir.filePath("report-week1.PDF"));
        EXPECT_EQ(user.folderShown, QDir(dir.path()).absolutePath());
        EXPECT_EQ(user.nameOffered, "Zentrak.pdf");
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].buttonSet(), int(vbYesNo));
        EXPECT_TRUE(boxes.shown[0].prompt.contains("report-week1.PDF"));
    }
    {
        boxes.shown.clear();
        FileDialogDriver user;
        user.typeAndAccept("other.pdf");
        boxes.answer(vbNo);
        // After the No the dialog stays open, so the driver's second step cancels it. With
        // cancelError set, that raises, and fileName keeps the earlier result.
        user.cancel();
        EXPECT_THROW(dlg.showOpen(), VbError);
        EXPECT_EQ(user.stepsTaken, 2); // still up after the No
        EXPECT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(dlg.fileName, dir.filePath("report-week1.PDF"));
    }
    {
        boxes.shown.clear();
        FileDialogDriver user;
        user.typeAndAccept("Zentrak.pdf");
        // An existing name matches the FileMustExist part of the flags and is taken with no box.
        EXPECT_EQ(dlg.showOpen(), dir.filePath("Zentrak.pdf"));
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    // Only the file made in SetUp remains, so neither the Yes nor the dialog created
    // report-week1.PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zentrak.pdf"});
}

} // namespace
} // namespace zentrak::test
