#include "platform/forms/Dialogs.h"
#include "platform/vb/VbError.h"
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

const QString kDatabaseFilter = QStringLiteral("Access Database|*.mdb|All Files|*.*");

TEST(FileFilter, MatchesWithoutRegardToCase)
{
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

    doubles.dialogs.answer(DialogKind::Open, "/data/Other.MDB");
    EXPECT_EQ(dlg.showOpen(), "/data/Other.MDB");
    EXPECT_EQ(dlg.fileName, "/data/Other.MDB");
    EXPECT_EQ(dlg.fileTitle, "Other.MDB");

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
    EXPECT_EQ(dlg.showPrinter(), ""); // nothing queued: cancelled
    EXPECT_EQ(dlg.printerName, "Laser");
    EXPECT_EQ(doubles.dialogs.shown[1].text, "Office");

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
    QTemporaryDir dir;
    for (const char *name : {"ZentrakDB.mdb", "OLD.MDB", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto *timer = new QTimer;
        QElapsedTimer clock;
        clock.start();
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
    listed.sort();
    EXPECT_EQ(listed, QStringList({"OLD.MDB", "ZentrakDB.mdb"}));
    EXPECT_EQ(chosen, dir.filePath("OLD.MDB"));
}

} // namespace
} // namespace zentrak::test
