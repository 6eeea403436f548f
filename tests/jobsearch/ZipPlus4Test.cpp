// The ZIP+4 look-up against a small web site on 127.0.0.1: the request it sends, the code it cuts
// from the page, and what the user is told when the look-up is not set up, the site does not
// answer, or the page holds no code.
#include "jobsearch/modZipPlus4.h"

#include "core/Globals.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/services/WebRequest.h"
#include "support/ProgramFolder.h"
#include "support/TestWebSite.h"

#include <QSettings>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// The path every look-up requests. The tests serve, fail or silence this path on the local site.
const QString kPage = QStringLiteral("/zip4/zcl_0_results.jsp");
const QString kNotFound =
    QStringLiteral("Unable to obtain ZIP+4 Information: Invalid or Incomplete Address Information");

// A results page as the postal service writes it: the city line twice, the code after the second.
QByteArray resultsPage(const QString &state, const QString &code)
{
    // The marker the parser searches for is the state between &nbsp; entities. The city line
    // appears twice, so the code follows the second occurrence.
    const QString line =
        QStringLiteral("SPRINGFIELD&nbsp;") + state + QStringLiteral("&nbsp;&nbsp;");
    return (QStringLiteral("<html><body><p>Standardized address</p><p>123 MAIN ST<br>") + line +
            QStringLiteral("</p><table><tr><td>123 MAIN ST<br>") + line + code +
            QStringLiteral("</td></tr></table></body></html>"))
        .toUtf8();
}

class ZipPlus4 : public ProgramFolderTest
{
public:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(site.listening());
        setWebService(nullptr);
        gstrMsgTitle = QStringLiteral("Cover Letter Information");
        // Points Installation/ZipPlus4Address in the program folder's Zentrak.ini at the local
        // site, so each test starts with a working address.
        setAddress(site.base());
    }
    void TearDown() override
    {
        // gintZipPlus4TimeoutMs is a global that the silent-server case lowers, so it is restored
        // here for later tests.
        gintZipPlus4TimeoutMs = kDefaultWebTimeoutMs;
        ProgramFolderTest::TearDown();
    }
    void setAddress(const QString &address)
    {
        QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Installation/ZipPlus4Address"), address);
    }
    QString lookUp(ZipPlus4Outcome &outcome)
    {
        // With a null window, no status bar is involved.
        return rtnGetZipPlus4(nullptr, QStringLiteral("123 Main St"), QStringLiteral("Springfield"),
                              QStringLiteral("IL"), &outcome);
    }

    TestWebSite site;
};

TEST(ZipPlus4Text, EncodesBlanksAsPlusAndEveryOtherSpecialCharacter)
{
    const struct
    {
        const char *text;
        const char *encoded;
    } cases[] = {
        {"  12 Main St\t", "12+Main+St"},
        {"   ", ""},
        {"123 Main St #4", "123+Main+St+%234"},
        {"Smith & Sons\r\nSuite=2", "Smith+%26+Sons++Suite%3D2"},
        {"St. Paul", "St.+Paul"},
        {"Caf\u00e9", "Caf%C3%A9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtnURLEncode(QString::fromUtf8(c.text)), QLatin1String(c.encoded)) << c.text;
}

TEST(ZipPlus4Text, CutsTheCodeAfterTheSecondMarkerOnly)
{
    const QString twice =
        QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("62704-1234")));
    const struct
    {
        const char *name;
        QString page;
        const char *code;
    } cases[] = {
        {"marker twice", twice, "62704-1234"},
        {"letter case of the marker",
         twice.toUpper().replace(QStringLiteral("&NBSP;IL"), QStringLiteral("&nbsp;il")),
         "62704-1234"},
        {"marker once", QStringLiteral("62704-1234&nbsp;IL&nbsp;&nbsp;62704-1234"), ""},
        {"no marker", QStringLiteral("<html>No such address</html>"), ""},
        {"last part zero",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("62704-0000"))), ""},
        {"leading zeros",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("00501-0001"))),
         "00501-0001"},
        {"five digits after the hyphen",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("62701-12345"))), ""},
        {"a letter after the code",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("62701-1234X"))),
         "62701-1234"},
        {"not digits",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QStringLiteral("62704 1234"))), ""},
        {"page ends",
         QString::fromUtf8(resultsPage(QStringLiteral("IL"), QString()))
                 .section(QStringLiteral("</td>"), 0, 0) +
             QStringLiteral("62704-12"),
         ""},
    };
    // The cases show the rules: a marker found only once gives nothing, the marker matches in any
    // letter case, a -0000 suffix is rejected, five digits after the hyphen are rejected, a letter
    // after four digits is ignored, and a page that ends mid-code gives nothing.
    for (const auto &c : cases)
        EXPECT_EQ(ZipPlus4FromPage(c.page, QStringLiteral("IL")), QLatin1String(c.code)) << c.name;
}

TEST_F(ZipPlus4, AsksForTheStreetCityAndStateInTheKeysOrderAndReturnsTheCode)
{
    site.serve(kPage, resultsPage(QStringLiteral("IL"), QStringLiteral("62704-1234")));
    ZipPlus4Outcome outcome{};
    const QString code =
        rtnGetZipPlus4(nullptr, QStringLiteral("123 Main St #4"), QStringLiteral("Springfield"),
                       QStringLiteral("IL"), &outcome);
    EXPECT_EQ(code, QStringLiteral("62704-1234"));
    EXPECT_EQ(outcome, ZipPlus4Outcome::Found);
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_EQ(site.targets.size(), 1);
    // The query keys come in a fixed order. The street goes into address2, and address1, firmname,
    // urbanization and zip5 are sent empty.
    EXPECT_EQ(
        site.targets.first(),
        QStringLiteral("/zip4/zcl_0_results.jsp?visited=1&pagenumber=0&firmname=&address2=123+"
                       "Main+St+%234&address1=&city=Springfield&state=IL&urbanization=&zip5=&"
                       "submit.x=6&submit.y=15"));
}

TEST_F(ZipPlus4, TellsWhyNoCodeCame)
{
    const struct
    {
        const char *name;
        std::function<void(ZipPlus4 &)> arrange;
        ZipPlus4Outcome outcome;
        const char *says;
        bool requested;
    } cases[] = {
        {"marker once",
         [](ZipPlus4 &t) {
             t.site.serve(kPage, "<p>SPRINGFIELD&nbsp;IL&nbsp;&nbsp;62704-1234</p>");
         },
         ZipPlus4Outcome::NoCode, "Invalid or Incomplete Address Information", true},
        {"not found (404)", [](ZipPlus4 &) {}, ZipPlus4Outcome::NoAnswer, "did not answer", true},
        {"server error", [](ZipPlus4 &t) { t.site.fail(kPage, 500, "oops"); },
         ZipPlus4Outcome::NoAnswer, "did not answer", true},
        {"silent server",
         [](ZipPlus4 &t) {
             t.site.silence(kPage);
             // The wait is shortened so this case ends quickly; TearDown restores the default.
             gintZipPlus4TimeoutMs = 300;
         },
         ZipPlus4Outcome::NoAnswer, "did not answer", true},
        {"no address set", [](ZipPlus4 &t) { t.setAddress(QString()); }, ZipPlus4Outcome::NotSetUp,
         "not set up", false},
        {"no scheme", [](ZipPlus4 &t) { t.setAddress(QStringLiteral("tools.example.com")); },
         ZipPlus4Outcome::NotSetUp, "\"tools.example.com\", is not a web address", false},
        {"another scheme",
         [](ZipPlus4 &t) { t.setAddress("ftp://" + QUrl(t.site.base()).authority()); },
         ZipPlus4Outcome::NotSetUp, "is not a web address", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case changes the site or the ini, so both are reset before the next case arranges
        // its own state.
        site.clear();
        boxes.shown.clear();
        setAddress(site.base());
        c.arrange(*this);
        ZipPlus4Outcome outcome{};
        EXPECT_EQ(lookUp(outcome), QString());
        EXPECT_EQ(outcome, c.outcome);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown.first().prompt.contains(QLatin1String(c.says)))
            << boxes.shown.first().prompt.toStdString();
        // Each failure is reported as information, titled with gstrMsgTitle, never as an error.
        EXPECT_EQ(boxes.shown.first().icon(), int(vbInformation));
        EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Cover Letter Information"));
        EXPECT_EQ(!site.targets.isEmpty(), c.requested);
    }
    // The one text the postal service's answer itself can bring.
    site.clear();
    boxes.shown.clear();
    setAddress(site.base());
    site.serve(kPage, "<html>Address not found</html>");
    ZipPlus4Outcome outcome{};
    lookUp(outcome);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().prompt, kNotFound);
}

TEST_F(ZipPlus4, TheStatusBarShowsWhatItShowedBeforeOnceThePageIsIn)
{
    const QString prompt = QStringLiteral("Please enter the Zip Code");
    QWidget window;
    // The window owns the bar as its Qt parent, so the bar is destroyed with the window.
    auto *bar = new StatusBar(&window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setPanelCount(5);
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "code found" : "no answer");
        site.clear();
        boxes.shown.clear();
        if (found)
            site.serve(kPage, resultsPage(QStringLiteral("IL"), QStringLiteral("62704-1234")));
        bar->setPanelText(1, prompt);
        // The log length is taken first so only the text logged by this call is searched.
        const qsizetype logBefore = logText().size();
        const QString code = rtnGetZipPlus4(&window, QStringLiteral("123 Main St"),
                                            QStringLiteral("Springfield"), QStringLiteral("IL"));
        EXPECT_EQ(code.isEmpty(), !found);
        EXPECT_EQ(site.targets.size(), 1);
        EXPECT_EQ(bar->panelText(1), prompt);
        // The look-up's own text was shown meanwhile, and the prompt after it.
        const QString log = logText().mid(logBefore);
        const qsizetype locating =
            log.indexOf(QStringLiteral("Locating USPS ZIP+4 for address..."));
        EXPECT_GE(locating, 0) << log.toStdString();
        // The prompt must appear after the look-up's own text, which shows that it was put back
        // once the page came in.
        EXPECT_GT(log.indexOf(prompt, locating), locating) << log.toStdString();
    }
}

TEST_F(ZipPlus4, RefusedConnectionIsNoAnswer)
{
    // A port where nothing listens any more.
    QString closed;
    {
        // The site is destroyed at the end of this block, closing its port, so connecting to
        // `closed` is refused.
        TestWebSite gone;
        closed = gone.base();
    }
    setAddress(closed);
    ZipPlus4Outcome outcome{};
    EXPECT_EQ(lookUp(outcome), QString());
    EXPECT_EQ(outcome, ZipPlus4Outcome::NoAnswer);
}

} // namespace
