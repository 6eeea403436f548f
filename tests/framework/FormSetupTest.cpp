/*
 * Loads a small test window whose load handler builds a few controls and menus and then hands
 * itself to rtnFormSetup. The tests check what setup gives it: the caption, the size chosen by a
 * size code, centring, the status bar panels, and the Help, Web and Documentation menu items. The
 * remaining tests drive the document, help, web-link, picture, logo and printer helpers directly.
 * The window's build options are static members that SetUp resets and each test sets before
 * calling load(), which unloads any earlier window so the one returned is built with the new
 * options. Files are created under path(), and message boxes, launcher and dialogs are the
 * fixture's doubles.
 */
#include "HelpersFixture.h"

#include "framework/modFormSetup.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Widgets.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/ReportOutput.h"
#include "platform/services/Launcher.h"
#include "support/QuietPrintServer.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace zentrak::test {

namespace {

// A small window with a status bar, the Help menu as every window carries it and a Documentation
// menu. What it is built with is set before it loads.
class frmSetupTest : public FormInstance<frmSetupTest>
{
public:
    // The name given here is the one IsFormLoaded must match exactly.
    frmSetupTest() : FormInstance<frmSetupTest>(QStringLiteral("frmSetupTest")) {}

    // Read by Form_Load: sizeCode goes to rtnFormSetup, withStatusBar decides whether a status bar
    // is built, extraPanels grows the bar past five panels, and messageTitle becomes gstrMsgTitle.
    static inline int sizeCode = 0;
    static inline bool withStatusBar = true;
    static inline int extraPanels = 0;
    static inline QString messageTitle;

    // Looks a control up by name; menu returns a menu item's QAction.
    Control &c(const char *name) { return control(QLatin1String(name)); }
    QAction *menu(const char *name) { return c(name).as<QAction>(); }

protected:
    // Order matters: controls, menus and panels exist and the window has its own 6000 x 4500 size
    // and title before rtnFormSetup runs, because setup styles the panels, sets the caption from
    // the title and keeps this size for codes 0 and 7.
    void Form_Load() override
    {
        QList<ControlDef> controls = {
            {"txtName", ControlKind::TextBox, "", 120, 120, 2400, 285},
            {"imgLogo", ControlKind::Image, "", 600, 900, 3000, 1500},
        };
        if (withStatusBar)
            controls.append({"StatusBar1", ControlKind::StatusBar, "", 0, 0, 0, 375});
        buildControls(*this, controls);
        // clang-format off
        buildMenus(*this, {
                              {"mnuDocuments", "&Documentation", {}, false},
                              {"mnuHelp", "&Help"},
                              {"mnuContents", "Help &Topics", "mnuHelp"},
                              {"mnuIndex", "&Index", "mnuHelp", false},
                              {"mnuSearchHelp", "&Search for Help On...", "mnuHelp", false},
                              {"mnuD30", "-", "mnuHelp", false},
                              {"mnuSupport", "&Technical Support", "mnuHelp", false},
                              {"mnuWeb1", "Web1", "mnuHelp", false},
                              {"mnuWeb2", "Web2", "mnuHelp", false},
                              {"mnuD31", "-", "mnuHelp"},
                              {"mnuAbout", "&About Program", "mnuHelp"},
                          });
        // clang-format on
        if (StatusBar *bar = statusBar(); bar && extraPanels > 0)
            bar->setPanelCount(5 + extraPanels);
        setWidth(6000);
        setHeight(4500);
        gstrMsgTitle = messageTitle;
        rtnFormSetup(*this, sizeCode);
    }
};

class FormSetupTest : public HelpersTest
{
protected:
    // The static options are reset so one test's window settings never reach the next.
    void SetUp() override
    {
        HelpersTest::SetUp();
        frmSetupTest::sizeCode = 0;
        frmSetupTest::withStatusBar = true;
        frmSetupTest::extraPanels = 0;
        frmSetupTest::messageTitle = QStringLiteral("Setup Test");
    }
    void TearDown() override
    {
        // The window is unloaded and pending events handled before the next test; the mouse
        // pointer goes back to default because setup leaves the hourglass on.
        if (frmSetupTest::loaded())
            frmSetupTest::instance().Unload();
        QCoreApplication::processEvents();
        setMousePointer(vbDefault);
        HelpersTest::TearDown();
    }

    // Any loaded window is unloaded and its events handled before the options change, so the
    // instance returned is a new window built with this size code.
    static frmSetupTest &load(int sizeCode)
    {
        if (frmSetupTest::loaded()) {
            frmSetupTest::instance().Unload();
            QCoreApplication::processEvents();
        }
        frmSetupTest::sizeCode = sizeCode;
        return frmSetupTest::instance();
    }

    // Makes the folders and writes the file under the program folder; an ASSERT failure in this
    // void helper returns from the helper only, and the test carries on.
    void touch(const QString &relativePath, const QByteArray &content = QByteArray())
    {
        const QString file = path(relativePath);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Always writes PNG data whatever the extension, so tests that save .jpg, .Bmp or .GIF names
    // depend on the name alone.
    void savePicture(const QString &relativePath, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(path(relativePath), "PNG"));
    }

    // Screen size in twips for the centring checks, which allow 15 twips of rounding.
    static int screenWidthTwips()
    {
        return pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width());
    }
    static int screenHeightTwips()
    {
        return pixelsToTwips(QGuiApplication::primaryScreen()->geometry().height());
    }
};

} // namespace

// Size code 1 gives 9630 x 7260, centred, with the hourglass left on. The first panel takes the
// window width less 3390 twips, 6240 here; panels 2 and 3 follow Num Lock and Caps Lock, panel 4
// shows today's date as M/d/yyyy and panel 5 a time ending in AM or PM. Bookmarks are filled
// beforehand so finding them all empty proves setup cleared each one.
TEST_F(FormSetupTest, TheFrameOfALoadedWindow)
{
    gstrDefaultStatus = QStringLiteral("Press 'F1' for help on this Form or Highlighted Field");
    gvarBookmark.fill(Variant(5));
    frmSetupTest &w = load(1);

    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Setup Test"));
    EXPECT_EQ(w.Width(), 9630);
    EXPECT_EQ(w.Height(), 7260);
    EXPECT_NEAR(w.Left(), (screenWidthTwips() - 9630) / 2, 15);
    EXPECT_NEAR(w.Top(), (screenHeightTwips() - 7260) / 2, 15);
    EXPECT_EQ(mousePointer(), int(vbHourglass));

    StatusBar *bar = w.statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximumHeight(), twipsToPixels(375));
    EXPECT_EQ(bar->font().pointSize(), 8);
    EXPECT_FALSE(bar->font().bold());
    ASSERT_EQ(bar->panelCount(), 5);
    const int widths[] = {9630 - 3390, 530, 570, 1000, 880};
    const int styles[] = {0, 2, 1, 6, 5};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(bar->panel(i)->minimumWidth(), twipsToPixels(widths[i - 1])) << "panel " << i;
        EXPECT_EQ(bar->panel(i)->property("Style").toInt(), styles[i - 1]) << "panel " << i;
    }
    EXPECT_EQ(bar->panelText(1), gstrDefaultStatus);
    EXPECT_EQ(bar->panelText(2), QStringLiteral("NUM"));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("CAPS"));
    const LockKey lockKeys[] = {LockKey::None, LockKey::NumLock, LockKey::CapsLock, LockKey::None,
                                LockKey::None};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(bar->panelLockKey(i), lockKeys[i - 1]) << "panel " << i;
    EXPECT_EQ(bar->panelText(4), QDate::currentDate().toString(QStringLiteral("M/d/yyyy")));
    EXPECT_TRUE(bar->panelText(5).endsWith(QStringLiteral("M"))) << bar->panelText(5).toStdString();

    for (const Variant &b : gvarBookmark)
        EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("\r\nForm Loaded: frmSetupTest: ")));
}

// The prefix is left off only when the title begins with the program's name, in any case, followed
// by a space or nothing: "Zentrak-Setup" and "Zentraks - Setup" still get it.
TEST_F(FormSetupTest, TheCaptionNamesTheProgramOnce)
{
    const struct
    {
        const char *messageTitle, *caption;
    } cases[] = {
        {"Setup Test", "Zentrak - Setup Test"},
        // A window whose own title begins with the program's name (the report chooser's).
        {"Zentrak - Report Menu", "Zentrak - Report Menu"},
        {"ZENTRAK - Report Menu", "ZENTRAK - Report Menu"},
        {"Zentrak", "Zentrak"},
        // The name alone counts, not a longer word that starts with it.
        {"Zentraks - Setup", "Zentrak - Zentraks - Setup"},
        {"Zentrak-Setup", "Zentrak - Zentrak-Setup"},
    };
    for (const auto &c : cases) {
        frmSetupTest::messageTitle = QLatin1String(c.messageTitle);
        frmSetupTest &w = load(0);
        EXPECT_EQ(w.Caption(), QLatin1String(c.caption)) << c.messageTitle;
        // Message boxes keep the window's own title.
        EXPECT_EQ(w.MessageTitle(), QLatin1String(c.messageTitle));
    }
}

TEST_F(FormSetupTest, TheNumAndCapsPanelsFollowTheLockKeys)
{
    // Num Lock off and Caps Lock on; the reader returns this variable, so changing it and sending
    // a key press makes the panels read it again.
    LockKeyState keyboard{false, true};
    StatusBar::setLockKeyReader([&keyboard] { return keyboard; });
    frmSetupTest &w = load(1);
    StatusBar *bar = w.statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->panel(2)->isEnabled());
    EXPECT_TRUE(bar->panel(3)->isEnabled());

    keyboard = {true, false};
    QTest::keyPress(w.c("txtName").as<QWidget>(), Qt::Key_NumLock);
    QCoreApplication::sendPostedEvents();
    // Only the enabled state follows the keys; the texts stay NUM and CAPS.
    EXPECT_TRUE(bar->panel(2)->isEnabled());
    EXPECT_FALSE(bar->panel(3)->isEnabled());
    EXPECT_EQ(bar->panelText(2), QStringLiteral("NUM"));
    EXPECT_EQ(bar->panelText(3), QStringLiteral("CAPS"));
    // Puts back the default reader, so the lambda over this test's local variable is not called
    // after the test ends.
    StatusBar::setLockKeyReader({});
}

// Codes 1 to 3 set the sizes listed, while 0 and the unknown 7 keep the 6000 x 4500 from
// Form_Load; the first panel follows the width, 12030 - 3390 = 8640 for code 2.
TEST_F(FormSetupTest, SizeCodesAndTheFirstPanel)
{
    struct Case
    {
        int code;
        int width;
        int height;
    };
    const Case cases[] = {
        {0, 6000, 4500}, {1, 9630, 7260}, {2, 12030, 9060}, {3, 15390, 11580}, {7, 6000, 4500}};
    for (const Case &c : cases) {
        frmSetupTest &w = load(c.code);
        EXPECT_EQ(w.Width(), c.width) << "code " << c.code;
        EXPECT_EQ(w.Height(), c.height) << "code " << c.code;
        EXPECT_EQ(w.statusBar()->panel(1)->minimumWidth(), twipsToPixels(c.width - 3390))
            << "code " << c.code;
    }
}

TEST_F(FormSetupTest, TheDebugSwitchPlacesWindowsAtTheTopLeft)
{
    // With the debug switch the window goes to a fixed place instead of the centre.
    gblnDebugMode = true;
    frmSetupTest &w = load(1);
    EXPECT_EQ(w.Left(), -30);
    EXPECT_EQ(w.Top(), 1110);
}

// Contents and its separator show only when the file named by gstrHelpFile exists, and the item is
// then renamed "&Contents..."; the last case names Zentrak.HLP but creates zentrak.hlp, so the
// lookup ignores case. Index, Search and Technical Support stay hidden in every case.
TEST_F(FormSetupTest, HelpItemsFollowTheHelpFile)
{
    struct Case
    {
        QString file;     // created in the program folder; "" for none
        QString helpFile; // the help file name found at start-up
        bool contents;
    };
    // clang-format off
    const Case cases[] = {
        {"", "", false},
        {"", "Zentrak.chm", false}, // named, but gone since
        {"Zentrak.chm", "Zentrak.chm", true},
        {"HelpFiles/zentrak.hlp", "HelpFiles/Zentrak.HLP", true},
    };
    // clang-format on
    for (const Case &c : cases) {
        if (!c.file.isEmpty())
            touch(c.file);
        gstrHelpFile = c.helpFile.isEmpty() ? QString() : path(c.helpFile);
        frmSetupTest &w = load(1);
        EXPECT_EQ(w.menu("mnuContents")->isVisible(), c.contents) << c.helpFile.toStdString();
        EXPECT_EQ(w.menu("mnuD30")->isVisible(), c.contents) << c.helpFile.toStdString();
        EXPECT_EQ(w.menu("mnuContents")->text(),
                  c.contents ? QStringLiteral("&Contents...") : QStringLiteral("Help &Topics"));
        EXPECT_FALSE(w.menu("mnuIndex")->isVisible());
        EXPECT_FALSE(w.menu("mnuSearchHelp")->isVisible());
        EXPECT_FALSE(w.menu("mnuSupport")->isVisible());
        EXPECT_EQ(w.menu("mnuAbout")->text(), QStringLiteral("&About Program"));
        // Removes the file just created so the next case starts without it.
        QFile::remove(path(c.file));
    }
}

// Web1 shows only when both its address and its name are set, and is then captioned "<name> on the
// Web"; otherwise it keeps the caption "Web1". Web2 shows in each case, with " on the Web" built
// even from an empty name.
TEST_F(FormSetupTest, WebItemsFollowTheirSettings)
{
    struct Case
    {
        QString web1, web1Name, web2Name;
        bool web1Shown;
        QString web1Caption, web2Caption;
    };
    // clang-format off
    const Case cases[] = {
        {"https://acme.example", "Acme", "Zentrak", true, "Acme on the Web", "Zentrak on the Web"},
        {"", "Acme", "Zentrak", false, "Web1", "Zentrak on the Web"},
        {"https://acme.example", "", "", false, "Web1", " on the Web"},
    };
    // clang-format on
    for (const Case &c : cases) {
        gstrWeb1 = c.web1;
        gstrWeb1Name = c.web1Name;
        gstrWeb2 = QStringLiteral("https://zentrak.example");
        gstrWeb2Name = c.web2Name;
        frmSetupTest &w = load(0);
        EXPECT_EQ(w.menu("mnuWeb1")->isVisible(), c.web1Shown);
        EXPECT_EQ(w.menu("mnuWeb1")->text(), c.web1Caption);
        EXPECT_TRUE(w.menu("mnuWeb2")->isVisible());
        EXPECT_EQ(w.menu("mnuWeb2")->text(), c.web2Caption);
        EXPECT_TRUE(w.menu("mnuD31")->isVisible());
    }
}

// Setup styles the first five panels of a six-panel bar and leaves the sixth without a Style
// property; a window with no status bar still gets its caption, size and menus, and both loads are
// logged.
TEST_F(FormSetupTest, AStatusBarWithMorePanelsKeepsThemAndAWindowWithoutOneGetsTheRest)
{
    frmSetupTest::extraPanels = 1;
    frmSetupTest &w = load(1);
    ASSERT_EQ(w.statusBar()->panelCount(), 6);
    EXPECT_EQ(w.statusBar()->panel(5)->property("Style").toInt(), 5);
    EXPECT_FALSE(w.statusBar()->panel(6)->property("Style").isValid());

    frmSetupTest::withStatusBar = false;
    frmSetupTest &bare = load(1);
    EXPECT_EQ(bare.statusBar(), nullptr);
    EXPECT_EQ(bare.Caption(), QStringLiteral("Zentrak - Setup Test"));
    EXPECT_EQ(bare.Width(), 9630);
    EXPECT_TRUE(bare.menu("mnuWeb2")->isVisible());
    EXPECT_EQ(logText().count(QStringLiteral("Form Loaded: frmSetupTest")), 2);
}

// The compare is case-sensitive, and the window no longer counts once unloaded.
TEST_F(FormSetupTest, IsFormLoadedComparesTheExactName)
{
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmSetupTest")));
    load(0);
    EXPECT_TRUE(IsFormLoaded(QStringLiteral("frmSetupTest")));
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmsetuptest")));
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmReports")));
    frmSetupTest::instance().Unload();
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmSetupTest")));
}

// Moved to the corner first, so the centred position must come from CenterForm.
TEST_F(FormSetupTest, CenterFormCentresOnTheScreen)
{
    frmSetupTest &w = load(0);
    w.setLeft(0);
    w.setTop(0);
    CenterForm(w);
    EXPECT_NEAR(w.Left(), (screenWidthTwips() - w.Width()) / 2, 15);
    EXPECT_NEAR(w.Top(), (screenHeightTwips() - w.Height()) / 2, 15);
}

// The manual is found in the program folder whatever its case (zentrak.pdf); with the debug switch
// only the Documentation folder counts, so the root file no longer shows the menu until
// Documentation/Zentrak.PDF exists, and UserManualFile then returns that path.
TEST_F(FormSetupTest, TheDocumentationMenuShowsWhenTheManualExists)
{
    frmSetupTest &w = load(0);
    EXPECT_FALSE(rtnShowDocumentsMenu(w));
    EXPECT_FALSE(w.menu("mnuDocuments")->isVisible());

    touch(QStringLiteral("zentrak.pdf"));
    EXPECT_TRUE(rtnShowDocumentsMenu(w));
    EXPECT_TRUE(w.menu("mnuDocuments")->isVisible());

    // With the debug switch the manual is looked for in the Documentation folder.
    gblnDebugMode = true;
    EXPECT_FALSE(rtnShowDocumentsMenu(w));
    touch(QStringLiteral("Documentation/Zentrak.PDF"));
    EXPECT_TRUE(rtnShowDocumentsMenu(w));
    EXPECT_EQ(UserManualFile(), path(QStringLiteral("Documentation/Zentrak.PDF")));
}

// A missing file gives one exclamation box naming the full path; once zentrak.pdf exists the
// lookup of Zentrak.PDF succeeds, and with no default viewer an information box is shown and
// nothing is launched.
TEST_F(FormSetupTest, OpenDocumentSaysWhatIsMissing)
{
    rtnOpenDocument(QStringLiteral("Zentrak.PDF"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Unable to find doucment file '") +
                                         path("Zentrak.PDF") +
                                         QStringLiteral("'\r\nRequest canceled"));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    EXPECT_EQ(boxes.shown[0].title, gstrMsgTitle);

    // The file is there, no program is registered for PDF files.
    touch(QStringLiteral("zentrak.pdf"));
    doubles.launcher.defaultViewer.clear();
    rtnOpenDocument(QStringLiteral("Zentrak.PDF"));
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].prompt.startsWith(
        QStringLiteral("Adobe Acrobat Reader (r) is required to view these document files\r\n"
                       "You may download the lastest version from Adobe's web site (")));
    EXPECT_TRUE(boxes.shown[1].prompt.endsWith(QStringLiteral(") ")));
    EXPECT_EQ(boxes.shown[1].icon(), int(vbInformation));
    EXPECT_TRUE(doubles.launcher.starts().isEmpty());
}

// Nothing opens without a help file or without a default viewer; with a viewer the URL of the file
// as it lies on disk, Zentrak.hlp, is opened rather than gstrHelpFile's Zentrak.HLP, and no box is
// ever shown.
TEST_F(FormSetupTest, HelpOpensWithTheDesktopsViewerOrNotAtAll)
{
    rtnHelpContents();
    EXPECT_TRUE(doubles.launcher.openedUrls().isEmpty());

    touch(QStringLiteral("Zentrak.hlp"));
    gstrHelpFile = path(QStringLiteral("Zentrak.HLP"));
    doubles.launcher.defaultViewer.clear();
    rtnHelpContents();
    EXPECT_TRUE(doubles.launcher.openedUrls().isEmpty());

    doubles.launcher.defaultViewer = QStringLiteral("help-viewer.desktop");
    rtnHelpContents();
    EXPECT_EQ(doubles.launcher.openedUrls(),
              QStringList{QUrl::fromLocalFile(path(QStringLiteral("Zentrak.hlp"))).toString()});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// http and https addresses are passed on as given and an existing local file as a file URL; file:
// and javascript: addresses, an empty target and a missing file open nothing, and no case shows a
// box.
TEST_F(FormSetupTest, ShellExecuteOpensWebLinksAndDocumentsOnly)
{
    touch(QStringLiteral("License.txt"), "terms");
    const struct
    {
        QString target;
        QString opened; // "" when nothing is handed to the desktop
        // clang-format off
    } cases[] = {
        {"https://zentrak.example/cgi/updates.pl", "https://zentrak.example/cgi/updates.pl"},
        {"http://acme.example", "http://acme.example"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
        {path("License.txt"), QUrl::fromLocalFile(path("License.txt")).toString()},
        {path("missing.txt"), ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Cleared per case so openedUrls reflects only this target.
        doubles.launcher.calls.clear();
        rtnShellExecute(c.target, nullptr);
        EXPECT_EQ(doubles.launcher.openedUrls(),
                  c.opened.isEmpty() ? QStringList() : QStringList{c.opened})
            << c.target.toStdString();
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Each new file wins over those already present: with a .jpg and a .Bmp the .Bmp is chosen, and
// with all three the .GIF; names match in any case.
TEST_F(FormSetupTest, TheFirstCompanyLogoFileCounts)
{
    EXPECT_EQ(CompanyLogoFile(), QString());
    savePicture(QStringLiteral("companylogo.jpg"), 60, 20);
    EXPECT_EQ(CompanyLogoFile(), path(QStringLiteral("companylogo.jpg")));
    savePicture(QStringLiteral("CompanyLogo.Bmp"), 60, 20);
    EXPECT_EQ(CompanyLogoFile(), path(QStringLiteral("CompanyLogo.Bmp")));
    savePicture(QStringLiteral("COMPANYLOGO.GIF"), 60, 20);
    EXPECT_EQ(CompanyLogoFile(), path(QStringLiteral("COMPANYLOGO.GIF")));
}

// The picture keeps its proportions inside the 3000 x 1500 box: the 4:1 wide picture becomes 3000
// x 750, placed at the top, the bottom (900 + 1500 - 750 = 1650) or the middle (900 + 375 = 1275)
// by alignment 0, 1 or 2; the tall one becomes 375 x 1500 and moves left, right (600 + 3000 - 375
// = 3225) or to the middle.
TEST_F(FormSetupTest, PicturesAreFittedIntoTheirBox)
{
    frmSetupTest &w = load(0);
    Control &image = w.c("imgLogo");
    savePicture(QStringLiteral("wide.png"), 200, 50); // wider than the box, relative to its height
    savePicture(QStringLiteral("tall.png"), 50, 200);
    // The box: 3000 x 1500 twips at 600, 900.
    struct Case
    {
        const char *file;
        int alignment;
        int left, top, width, height;
    };
    // clang-format off
    const Case cases[] = {
        {"wide.png", 0, 600, 900, 3000, 750},
        {"wide.png", 1, 600, 1650, 3000, 750},
        {"wide.png", 2, 600, 1275, 3000, 750},
        {"tall.png", 0, 600, 900, 375, 1500},
        {"tall.png", 1, 3225, 900, 375, 1500},
        {"tall.png", 2, 1905, 900, 375, 1500},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The call resizes and moves the control, so the box is restored before each case; the
        // last two arguments passed to rtnLoadPicture are the box's height and width.
        image.Move(600, 900, 3000, 1500);
        rtnLoadPicture(path(QLatin1String(c.file)), image, c.alignment, 1500, 3000);
        EXPECT_EQ(image.Left(), c.left) << c.file << " " << c.alignment;
        EXPECT_EQ(image.Top(), c.top) << c.file << " " << c.alignment;
        EXPECT_EQ(image.Width(), c.width) << c.file << " " << c.alignment;
        EXPECT_EQ(image.Height(), c.height) << c.file << " " << c.alignment;
        EXPECT_TRUE(image.Visible());
        EXPECT_FALSE(image.Picture().isNull());
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(FormSetupTest, AMissingPictureIsReportedAndAnEmptyPathChangesNothing)
{
    frmSetupTest &w = load(0);
    Control &image = w.c("imgLogo");
    // An empty path leaves the control as it was and shows nothing.
    rtnLoadPicture(QString(), image, 0, 1500, 3000);
    EXPECT_TRUE(image.Visible());
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_EQ(image.Width(), 3000);

    // A missing file hides the control and shows one exclamation box.
    rtnLoadPicture(path(QStringLiteral("gone.png")), image, 0, 1500, 3000);
    EXPECT_FALSE(image.Visible());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral(
                  "Image was not found at the specified location.  The file may have been renamed "
                  "or moved.  Please select a new file name."));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));

    // No logo file: the control is not touched.
    image.setVisible(true);
    // With no logo file no box is added and the picture stays empty; a 100 x 100 logo fills the
    // 1500 twip height and is 1500 wide.
    LoadCompanyLogo(image, 0);
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_EQ(boxes.shown.size(), 1);
    savePicture(QStringLiteral("CompanyLogo.GIF"), 100, 100);
    LoadCompanyLogo(image, 0);
    EXPECT_FALSE(image.Picture().isNull());
    EXPECT_EQ(image.Width(), 1500); // a square picture in a 3000 x 1500 box
}

// The program's printer, a file printer, over a print system that answers or does not.
class PrintSystemDouble : public PrinterAccess
{
public:
    // Output goes to a PDF file, so no real printer is needed.
    explicit PrintSystemDouble(bool answers) : m_answers(answers)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    }
    QPrinter &currentPrinter() override { return m_printer; }
    bool choosePrinter(QPrinter &, int, QWidget *) override { return false; }
    // A print system that does not answer is reported by throwing printSystemSilentError.
    void requirePrintSystem() override
    {
        if (!m_answers)
            throw printSystemSilentError();
    }

private:
    bool m_answers;
    QPrinter m_printer;
};

TEST_F(FormSetupTest, PrinterSetupIsShownOnlyWhenThePrintSystemAnswers)
{
    const struct
    {
        bool answers;
        int dialogs;
        QString message;
    } cases[] = {
        {true, 1, QString()},
        {false, 0,
         QStringLiteral("The printer could not be set up: The print system did not answer.")},
    };
    // Answering shows one printer dialog and no box; not answering shows no dialog and one
    // exclamation box with the print system's message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers ? "answers" : "does not answer");
        PrintSystemDouble printer(c.answers);
        setPrinterAccess(&printer);
        doubles.dialogs.shown.clear();
        boxes.shown.clear();
        ChooseProgramPrinter();
        // Unset at once, since the double lives only for this loop pass.
        setPrinterAccess(nullptr);
        EXPECT_EQ(doubles.dialogs.shown.size(), c.dialogs);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].prompt, c.message);
            EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
        }
    }
}

// Print Setup on a print server that goes quiet, at whichever question (after its first answer,
// or at the printer's description, which the print library may fetch on a connection of its own):
// the print system's message within its wait, and no printer dialog, neither without printers nor
// minutes later.
TEST_F(FormSetupTest, PrinterSetupOnAPrintServerThatGoesQuietIsToldWithinTheWait)
{
    // The print system's wait is cut to 200 ms here and put back at the end.
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    setDialogService(nullptr); // Qt's printer dialog, closed here should it show
    int dialogs = 0;
    QTimer closer;
    // Every 20 ms any modal dialog is counted and closed, so a printer dialog shown despite the
    // silence is both detected and kept from blocking the test.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            ++dialogs;
            dialog->close();
        }
    });
    closer.start(20);
    for (const auto &quiet : QuietPrintServer::everyWayOfGoingQuiet()) {
        SCOPED_TRACE(quiet.what);
        boxes.shown.clear();
        dialogs = 0;
        setPrinterAccess(nullptr); // the system's printer, asked afresh
        QuietPrintServer server(quiet);
        ASSERT_TRUE(server.listening());
        const auto started = std::chrono::steady_clock::now();
        ChooseProgramPrinter();
        const auto took = std::chrono::steady_clock::now() - started;
        if (!quiet.printer) {
            // The first question answered, then the one that went unanswered and the next one on
            // its connection: the dialog's own questions found no print system.
            EXPECT_LE(server.questions().size(), 3u);
        }
        // No printer dialog may appear for any way the server goes quiet.
        EXPECT_EQ(dialogs, 0);
        // The wait and the library's second for a server's "continue" on the question that went
        // unanswered and on the next one on its connection, with room for a loaded machine; the
        // library's own wait is a minute a question.
        EXPECT_LT(took, printSystemWait() + std::chrono::seconds(5));
        // Each quiet server gives exactly one exclamation box with the same message as the double
        // above.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  QStringLiteral("The printer could not be set up: The print system did not "
                                 "answer."));
        EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    }
    // The timer stops before the dialog double and the wait are restored, so nothing later is
    // closed by it.
    closer.stop();
    setDialogService(&doubles.dialogs);
    setPrintSystemWait(kept);
}

} // namespace zentrak::test
