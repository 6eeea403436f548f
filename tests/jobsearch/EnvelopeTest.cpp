// The envelopes printed after the cover letters: which applications get one, the prompt before
// each, the addresses and bars where the "Standard #10" layout puts them, one envelope through a
// PDF printer, and the failures that stop the run without ending the program.
#include "JobSearchTest.h"

#include "core/Globals.h"
#include "jobsearch/Module3.h"
#include "platform/report/DirectPrinter.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/ReportRenderer.h"
#include "support/QuietPrintServer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <cmath>

using namespace zentrak;
using namespace zentrak::test;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// The shipped "Standard #10" row, in twips (a tenth of an inch is 144 twips).
constexpr int kTenth = 144;
constexpr int kReturnCol = 3 * kTenth, kReturnRow = 3 * kTenth;
constexpr int kAddrCol = 40 * kTenth, kAddrRow = 18 * kTenth;
constexpr int kBarCol = 50 * kTenth, kBarRow = 35 * kTenth;
constexpr int kFimCol = 67 * kTenth, kFimRow = 1 * kTenth;
// Pens of a 300 dpi printer: 5 pixels for the bars, 8 for the FIM.
constexpr int kBarPen = 5 * 1440 / 300;
constexpr int kFimPen = 8 * 1440 / 300;

struct TextLine
{
    QString text;
    QPoint at;
    double size;
};

QList<TextLine> textsOf(const DisplayList &doc)
{
    QList<TextLine> lines;
    for (const DisplayItem &it : doc.pages.at(0).items) {
        if (it.kind == DisplayItem::Kind::Text)
            lines << TextLine{it.text, it.box.topLeft(), doc.fonts[std::size_t(it.font)].size};
    }
    return lines;
}

QStringList textsOfSize(const DisplayList &doc, double size)
{
    QStringList texts;
    for (const TextLine &l : textsOf(doc)) {
        if (l.size == size)
            texts << l.text;
    }
    return texts;
}

QList<QLine> linesWithPen(const DisplayList &doc, int pen)
{
    QList<QLine> lines;
    for (const DisplayItem &it : doc.pages.at(0).items) {
        if (it.kind == DisplayItem::Kind::Line && it.pen == pen)
            lines << it.line;
    }
    return lines;
}

class Envelopes : public JobSearchTest
{
protected:
    Application post(const QDate &date, const QString &company)
    {
        Application a;
        a.date = date;
        a.company = company;
        a.sendVia = 3;
        return a;
    }
    int prompts() const
    {
        int n = 0;
        for (const RecordedBox &b : boxes.shown)
            n += b.prompt == QLatin1String("Load Envelope into Printer");
        return n;
    }
};

TEST_F(Envelopes, EveryPostApplicationOfTheRangeGetsItsOwnEnvelopeAfterThePrompt)
{
    Application five = post(d(2011, 4, 4), "Acme Corp");
    five.fullName = "Jane Roe";
    five.address1 = "100 Main St";
    five.address2 = "Suite 5";
    five.city = "Austin";
    five.state = "TX";
    five.zip = "78701-1234";
    addApplication(five);
    Application cancelled = post(d(2011, 4, 4), "Bolt Inc");
    cancelled.city = "Dallas";
    addApplication(cancelled);
    Application two;
    two.date = d(2011, 4, 5);
    two.sendVia = 3;
    two.fullName = "Sam Poe";
    two.state = "CA";
    two.zip = "94105";
    addApplication(two);
    Application badZip = post(d(2011, 4, 6), "Dyno LLC");
    badZip.city = "Reno";
    badZip.zip = "8950";
    addApplication(badZip);
    Application fax = post(d(2011, 4, 5), "Fax Co");
    fax.sendVia = 1;
    addApplication(fax);
    addApplication(post(d(2011, 4, 11), "Later Co"));
    setUser({{"UserName", "Pat Doe"},
             {"UserAddress", "9 Oak Ave"},
             {"UserCityStZip", "Waco, TX 76701"}});

    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    printEnvelopes(d(2011, 4, 4), d(2011, 4, 10));

    EXPECT_EQ(prompts(), 4);
    for (const RecordedBox &b : boxes.shown) {
        if (b.prompt == QLatin1String("Load Envelope into Printer")) {
            EXPECT_EQ(b.buttonSet(), vbOKCancel);
            EXPECT_EQ(b.icon(), vbInformation);
            EXPECT_EQ(b.title, QStringLiteral("Cover Letter Information"));
        }
    }
    ASSERT_EQ(documents.size(), 3u);
    const QStringList returnAddress{"Pat Doe", "9 Oak Ave", "Waco, TX 76701"};
    const QList<QStringList> recipients{
        {"Jane Roe", "Acme Corp", "100 Main St", "Suite 5", "Austin, TX  78701-1234"},
        {"Sam Poe", "CA  94105"},
        {"Dyno LLC", "Reno, 8950"},
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const DisplayList &doc = documents[i];
        EXPECT_TRUE(doc.landscape);
        EXPECT_EQ(doc.pageWidth, int(9.5 * 1440));
        EXPECT_EQ(doc.pageHeight, int(4.125 * 1440));
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_EQ(textsOfSize(doc, 12), returnAddress) << i;
        EXPECT_EQ(textsOfSize(doc, 14), recipients[int(i)]) << i;
        // Each block starts at its row and column and runs down one line of its font at a time.
        for (double size : {12.0, 14.0}) {
            const QPoint origin =
                size == 12 ? QPoint(kReturnCol, kReturnRow) : QPoint(kAddrCol, kAddrRow);
            int step = 0;
            int n = 0;
            int lastY = 0;
            for (const TextLine &l : textsOf(doc)) {
                if (l.size != size)
                    continue;
                EXPECT_EQ(l.at.x(), origin.x());
                if (n == 0)
                    EXPECT_EQ(l.at.y(), origin.y());
                else if (n == 1)
                    step = l.at.y() - lastY;
                else
                    EXPECT_EQ(l.at.y() - lastY, step);
                lastY = l.at.y();
                ++n;
            }
            EXPECT_GT(n < 2 ? 1 : step, 0);
        }
    }
    // Bars for the ZIP+4 code and the five-digit code, the FIM only for the first; none for the
    // ZIP code of four digits, which is reported after its prompt.
    EXPECT_EQ(linesWithPen(documents[0], kBarPen).size(), 52);
    EXPECT_EQ(linesWithPen(documents[0], kFimPen).size(), 5);
    EXPECT_EQ(linesWithPen(documents[1], kBarPen).size(), 32);
    EXPECT_TRUE(linesWithPen(documents[1], kFimPen).isEmpty());
    EXPECT_TRUE(linesWithPen(documents[2], kBarPen).isEmpty());
    ASSERT_EQ(boxes.shown.size(), 5);
    EXPECT_EQ(boxes.shown[3].prompt, QStringLiteral("Load Envelope into Printer"));
    EXPECT_TRUE(boxes.shown[4].prompt.startsWith(QStringLiteral("Invalid Zip Code Specified!")));
}

TEST_F(Envelopes, ALongAddressLineIsPrintedSmallerAndOnlyWhatStillDoesNotFitIsCut)
{
    // The printable width right of the address column: the envelope less a quarter inch at
    // either side.
    constexpr int kRightEdge = int(9.5 * 1440) - 720;
    Application a =
        post(d(2011, 4, 4), "Consolidated Amalgamated International Holdings of America");
    a.fullName = "Jane Roe";
    a.address1 = "Department of Human Resources and Talent Acquisition, Building C, "
                 "Floor 12, Suite 1200, Attention of the Recruiting Coordinator";
    a.city = "Austin";
    a.state = "TX";
    a.zip = "78701";
    addApplication(a);
    printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(documents.size(), 1u);

    auto width = [](const QString &text, double size) {
        return QFontMetricsF(reportQFont({QStringLiteral("Arial"), size})).horizontalAdvance(text);
    };
    const QStringList lines{a.fullName, a.company, a.address1, "Austin, TX  78701"};
    QList<TextLine> printed;
    for (const TextLine &l : textsOf(documents[0]))
        if (l.at.x() == kAddrCol)
            printed << l;
    ASSERT_EQ(printed.size(), lines.size());
    const int step = printed[1].at.y() - printed[0].at.y();
    EXPECT_GT(step, 0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const TextLine &l = printed[i];
        const double room = kRightEdge - kAddrCol;
        // One line of the block's font below the one before, inside the printable width.
        EXPECT_EQ(l.at.y(), kAddrRow + step * int(i));
        EXPECT_LE(kAddrCol + width(l.text, l.size), kRightEdge);
        if (width(lines[i], 14) <= room) {
            EXPECT_EQ(l.size, 14);
            EXPECT_EQ(l.text, lines[i]);
        } else if (width(lines[i], 10) <= room) {
            // Whole, in the largest half-point size that fits.
            EXPECT_EQ(l.text, lines[i]);
            EXPECT_LT(l.size, 14);
            EXPECT_GT(width(lines[i], l.size + 0.5), room);
        } else {
            // Cut at the edge in the smallest size.
            EXPECT_EQ(l.size, 10);
            EXPECT_TRUE(lines[i].startsWith(l.text));
            EXPECT_GT(width(lines[i].left(l.text.size() + 1), 10), room);
        }
    }
    // The company is shrunk, the department line cut: both cases are shown here.
    EXPECT_LT(printed[1].size, 14);
    EXPECT_LT(printed[2].text.size(), lines[2].size());
    if (qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG")) {
        const QString pdf = path("printer.pdf");
        QFile::copy(renderFirstPage(pdf, 150),
                    qEnvironmentVariable("ZENTRAK_KEEP_PNG") + "/envelope-long.png");
    }
}

// A line cut at the edge loses part of the address without the envelope showing it: once the
// envelopes are done the user is told once, with the letters whose envelopes printed a line cut and
// the lines whole. An envelope skipped at its prompt printed nothing and is not named.
TEST_F(Envelopes, AnAddressLineCutAtTheEdgeIsToldOnceNamingItsLetter)
{
    const QString tooLong = "Department of Human Resources and Talent Acquisition, Building Number "
                            "Seventeen, Floor 12, Suite 1200";
    const QString alsoTooLong = "Attention of the Recruiting Coordinator for the Engineering and "
                                "Manufacturing Divisions, Room 4";
    const struct
    {
        const char *company;
        QString address1;
        int answer;
    } letters[] = {
        {"Acme Corp", tooLong, vbOK},
        {"Bolt Inc", "100 Main St", vbOK},
        {"Crane Ltd", tooLong, vbCancel},
        {"Dyno LLC", alsoTooLong, vbOK},
    };
    for (const auto &l : letters) {
        Application a = post(d(2011, 4, 4), l.company);
        a.jobTitle = "Analyst";
        a.address1 = l.address1;
        a.city = "Austin";
        a.state = "TX";
        a.zip = "78701";
        addApplication(a);
        boxes.answer(l.answer);
    }
    printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));

    ASSERT_EQ(documents.size(), 3u);
    // The lines were cut on the page.
    for (std::size_t i : {0u, 2u}) {
        bool cut = false;
        for (const TextLine &l : textsOf(documents[i]))
            cut |= (tooLong.startsWith(l.text) && l.text != tooLong) ||
                   (alsoTooLong.startsWith(l.text) && l.text != alsoTooLong);
        EXPECT_TRUE(cut) << i;
    }
    ASSERT_EQ(boxes.shown.size(), 5);
    EXPECT_EQ(prompts(), 4);
    const RecordedBox &told = boxes.shown.last();
    EXPECT_EQ(told.prompt, "An address line too long for the envelope was cut at its edge on the "
                           "envelope of:\r\n"
                           "the cover letter to Acme Corp (Analyst Position): \"" +
                               tooLong +
                               "\"\r\n"
                               "the cover letter to Dyno LLC (Analyst Position): \"" +
                               alsoTooLong + "\"");
    EXPECT_EQ(told.icon(), vbExclamation);
    EXPECT_EQ(told.title, QStringLiteral("Cover Letter Information"));
}

// A ZIP code that is not five or nine digits gets no bar code and is told after its envelope's
// prompt, letters as well as a wrong count of digits; an empty one prints without a bar code and
// without a word.
TEST_F(Envelopes, AZipCodeThatIsNotDigitsIsToldAndGetsNoBarCode)
{
    const QString wrong = QStringLiteral("Invalid Zip Code Specified!\r\n"
                                         "If present, zip code must be either\r\n"
                                         "5 or 9-digits in length\r\n");
    const struct
    {
        QString zip;
        bool told;
        int bars;
    } cases[] = {
        {"ABCDE", true, 0},      {"6270", true, 0},         {"62701-123", true, 0},
        {"62701-ABCD", true, 0}, {"6270I", true, 0},        {"", false, 0},
        {"62701", false, 32},    {"62701-1234", false, 52}, {" 62701 ", false, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zip.toStdString());
        execute(QStringLiteral("DELETE FROM Cover1"));
        Application a = post(d(2011, 4, 4), "Acme Corp");
        a.city = "Springfield";
        a.state = "IL";
        a.zip = c.zip;
        addApplication(a);
        boxes.shown.clear();
        documents.clear();
        printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(linesWithPen(documents[0], kBarPen).size(), c.bars);
        QStringList shown;
        for (const RecordedBox &b : boxes.shown)
            shown << b.prompt;
        EXPECT_EQ(shown, c.told ? QStringList({"Load Envelope into Printer", wrong})
                                : QStringList({"Load Envelope into Printer"}));
        if (c.told) {
            EXPECT_EQ(boxes.shown.last().icon(), vbCritical);
        }
    }
}

TEST_F(Envelopes, BarsAndMarkStandWhereTheLayoutPutsThem)
{
    Application a = post(d(2011, 4, 4), "Acme Corp");
    a.city = "Austin";
    a.state = "TX";
    a.zip = "78701-1234";
    addApplication(a);
    printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(documents.size(), 1u);

    // Each bar is a line across the pitch of 68 twips; full bars 160 twips from the bar row,
    // half bars the bottom 60 of that.
    const QList<QLine> bars = linesWithPen(documents[0], kBarPen);
    ASSERT_EQ(bars.size(), gstrBarCode.size());
    for (int i = 0; i < bars.size(); ++i) {
        const QLine &l = bars[i];
        EXPECT_EQ(l.x1(), kBarCol + 68 * i);
        EXPECT_EQ(l.x2(), l.x1());
        EXPECT_EQ(std::max(l.y1(), l.y2()), kBarRow + 160) << i;
        const bool half = gstrBarCode[i] == gstrHalfBar[0];
        EXPECT_EQ(std::abs(l.y2() - l.y1()), half ? 60 : 160) << i;
    }
    // The FIM: five bars 860 twips long at steps of 80, 280, 280 and 80 twips.
    const QList<QLine> fim = linesWithPen(documents[0], kFimPen);
    ASSERT_EQ(fim.size(), 5);
    const int offsets[5] = {0, 80, 360, 640, 720};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fim[i].x1(), kFimCol + offsets[i]);
        EXPECT_EQ(fim[i].x2(), fim[i].x1());
        EXPECT_EQ(std::min(fim[i].y1(), fim[i].y2()), kFimRow);
        EXPECT_EQ(std::abs(fim[i].y2() - fim[i].y1()), 860);
    }
    for (const DisplayItem &it : documents[0].pages[0].items) {
        if (it.kind == DisplayItem::Kind::Line) {
            EXPECT_TRUE(it.flatCap);
        }
    }
}

TEST_F(Envelopes, OneEnvelopePrintsOnItsOwnPaperAndThePrinterKeepsItsPageSetUp)
{
    Application a = post(d(2011, 4, 4), "Acme Corp");
    a.fullName = "Jane Roe";
    a.address1 = "100 Main St";
    a.city = "Austin";
    a.state = "TX";
    a.zip = "78701-1234";
    addApplication(a);
    setUser({{"UserName", "Pat Doe"},
             {"UserAddress", "9 Oak Ave"},
             {"UserCityStZip", "Waco, TX 76701"}});
    const QPageLayout before = printer->printer.pageLayout();
    const bool fullPageBefore = printer->printer.fullPage();

    printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));

    const QString pdf = path("printer.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    for (const char *line :
         {"Pat Doe", "9 Oak Ave", "Jane Roe", "100 Main St", "Austin, TX 78701-1234"})
        EXPECT_TRUE(text.simplified().contains(QLatin1String(line))) << line << "\n"
                                                                     << text.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(facts.contains(QStringLiteral("684 x 297 pts"))) << facts.toStdString();
    EXPECT_TRUE(printer->printer.pageLayout().isEquivalentTo(before));
    EXPECT_EQ(printer->printer.fullPage(), fullPageBefore);
    if (qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG"))
        QFile::copy(renderFirstPage(pdf, 150),
                    qEnvironmentVariable("ZENTRAK_KEEP_PNG") + "/envelope.png");
}

TEST_F(Envelopes, ANamedEpsonPrinterMovesTheColumnsAndByItsFeedHeightTheRows)
{
    Application a = post(d(2011, 4, 4), "Acme Corp");
    a.zip = "78701";
    addApplication(a);
    printer->name = QStringLiteral("Epson LQ-590");
    const struct
    {
        QString feed;
        double rowOffset; // tenths of an inch
    } cases[] = {
        {"", 0.0},
        {"5.125", -((5.125 - 4.125) / 0.2 - 0.5)},
    };
    // The columns move by minus ((11 - width) / 0.1 - 0.05), rounded: 15 tenths for 9.5 inches.
    const int colOffset = -int(std::nearbyint((11 - 9.5) / 0.1 - 0.05));
    for (const auto &c : cases) {
        documents.clear();
        settings[QStringLiteral("EnvelopeFeedHeight")] = c.feed;
        printEnvelopes(d(2011, 4, 4), d(2011, 4, 4));
        ASSERT_EQ(documents.size(), 1u);
        const QList<TextLine> texts = textsOf(documents[0]);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts[0].at,
                  QPoint((3 + colOffset) * kTenth, int(std::lround((3 + c.rowOffset) * kTenth))));
        const QList<QLine> bars = linesWithPen(documents[0], kBarPen);
        ASSERT_FALSE(bars.isEmpty());
        EXPECT_EQ(bars[0].x1(), (50 + colOffset) * kTenth);
        EXPECT_EQ(std::min(bars[0].y1(), bars[0].y2()),
                  int(std::lround((35 + c.rowOffset) * kTenth)));
    }
}

TEST_F(Envelopes, EmptyColumnsTakeNoLine)
{
    Application a = post(d(2011, 4, 4), "Acme Corp");
    a.address1 = "100 Main St";
    addApplication(a);
    execute(QStringLiteral(
        "UPDATE Cover1 SET FullName = NULL, Address2 = NULL, City = NULL, State = NULL"));
    setUser({{"UserName", "Pat Doe"},
             {"UserAddress", Variant::null()},
             {"UserCityStZip", "Waco, TX 76701"}});

    EXPECT_FALSE(endsProgram([&] { printEnvelopes(d(2011, 4, 4), d(2011, 4, 4)); }));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(textsOfSize(documents[0], 12), QStringList({"Pat Doe", "Waco, TX 76701"}));
    EXPECT_EQ(textsOfSize(documents[0], 14), QStringList({"Acme Corp", "100 Main St"}));
}

// A printer that cannot print, or a queue that is not accepting jobs, is found before any envelope
// is asked for; one that fails when the envelope starts, or refuses it when it is handed over,
// stops the run there. Either way one message, nothing printed, and the program goes on.
TEST_F(Envelopes, NoLayoutOrNoPrinterStopsTheRunWithAMessageAndTheProgramGoesOn)
{
    const QString unreachable = path("no/such/folder/printer.pdf");
    const struct
    {
        const char *what;
        PdfPrinter::Fault fault;
        QString printerFile;
        bool layout;
        int prompts;
        QString message;
    } cases[] = {
        {"no printer", PdfPrinter::Fault::NoPrinter, path("printer.pdf"), true, 0,
         "The envelopes could not be printed: No printer is available."},
        {"printer cannot write", PdfPrinter::Fault::None, unreachable, true, 0,
         "The envelopes could not be printed: The printer " + unreachable + " cannot print."},
        {"printer fails at the envelope", PdfPrinter::Fault::FailsToStart, path("printer.pdf"),
         true, 1,
         "The envelope could not be printed: The printer Envelope Feeder cannot print.\r\n"
         "The remaining envelopes were not printed."},
        {"queue not accepting jobs", PdfPrinter::Fault::RefusesJobs, path("printer.pdf"), true, 0,
         "The envelopes could not be printed: The printer Envelope Feeder is not accepting jobs: "
         "Rejecting Jobs."},
        {"envelope refused as it is handed over", PdfPrinter::Fault::RefusesJob,
         path("printer.pdf"), true, 1,
         "The envelope could not be printed: The printer Envelope Feeder refused the job: "
         "Rejecting Jobs.\r\nThe remaining envelopes were not printed."},
        {"no layout", PdfPrinter::Fault::None, path("printer.pdf"), false, 0,
         "The envelope layout 'Standard #10' is missing from the database.\r\n"
         "No envelopes can be printed."},
    };
    printer->name = QStringLiteral("Envelope Feeder");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("DELETE FROM Cover1"));
        addApplication(post(d(2011, 4, 4), "Acme Corp"));
        addApplication(post(d(2011, 4, 5), "Bolt Inc"));
        grsEnvelope.reset();
        if (!c.layout)
            execute(QStringLiteral("DELETE FROM Envelopes"));
        printer->fault = c.fault;
        printer->printer.setOutputFileName(c.printerFile);
        boxes.shown.clear();
        EXPECT_FALSE(endsProgram([&] { printEnvelopes(d(2011, 4, 4), d(2011, 4, 5)); }));
        EXPECT_EQ(prompts(), c.prompts);
        ASSERT_EQ(boxes.shown.size(), c.prompts + 1);
        EXPECT_EQ(boxes.shown.last().prompt, c.message);
        EXPECT_EQ(boxes.shown.last().icon(), vbExclamation);
        EXPECT_FALSE(QFile::exists(c.printerFile));
    }
}

// A print server that goes quiet, at whichever question (after its first answer, or at the
// printer's description, which the print library may fetch on a connection of its own): the run is
// stopped within the print system's wait with its message, before any envelope is asked for or
// printed.
TEST_F(Envelopes, APrintServerThatGoesQuietStopsTheRunWithinTheWait)
{
    addApplication(post(d(2011, 4, 4), "Acme Corp"));
    addApplication(post(d(2011, 4, 5), "Bolt Inc"));
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    for (const auto &quiet : QuietPrintServer::everyWayOfGoingQuiet()) {
        SCOPED_TRACE(quiet.what);
        boxes.shown.clear();
        setPrinterAccess(nullptr); // the system's printer, as the program prints, asked afresh
        QuietPrintServer server(quiet);
        ASSERT_TRUE(server.listening());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(endsProgram([&] { printEnvelopes(d(2011, 4, 4), d(2011, 4, 5)); }));
        const auto took = std::chrono::steady_clock::now() - started;
        // The wait and the library's second for a server's "continue" on the question that went
        // unanswered and on the next one on its connection, with room for a loaded machine; the
        // library's own wait is a minute a question.
        EXPECT_LT(took, printSystemWait() + std::chrono::seconds(5));
        EXPECT_EQ(prompts(), 0);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  "The envelopes could not be printed: The print system did not answer.");
        EXPECT_TRUE(documents.empty());
        EXPECT_FALSE(server.askedToPrint());
    }
    setPrintSystemWait(kept);
}

} // namespace
