// The POSTNET bar code of an envelope's last address line: the digits it encodes, the check digit,
// the number of bars, the FIM, and the two messages for a ZIP code of the wrong length.
#include "jobsearch/Module3.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Reads a bar code back as digits with the POSTNET weights 7-4-2-1-0 of the full bars (a sum of
// 11 is 0), after checking the frame bars.
QString decode(const QString &bars)
{
    // A code not framed by a frame bar at each end, or whose inner bars are not a whole number of
    // five-bar groups, decodes to "?" so the comparison fails.
    if (bars.size() < 2 || bars.front() != gstrFrameBar[0] || bars.back() != gstrFrameBar[0] ||
        (bars.size() - 2) % 5 != 0)
        return QStringLiteral("?");
    const int weights[5] = {7, 4, 2, 1, 0};
    QString digits;
    // Steps five bars at a time from index 1 and stops before the closing frame bar. For example,
    // 32 bars hold 30 inner bars, which is 6 digits: the five ZIP digits plus the check digit.
    for (qsizetype i = 1; i + 5 <= bars.size() - 1; i += 5) {
        int value = 0;
        int full = 0;
        for (int k = 0; k < 5; ++k) {
            // Any bar that is neither full nor half fails the decode.
            if (bars[i + k] == gstrFullBar[0]) {
                value += weights[k];
                ++full;
            } else if (bars[i + k] != gstrHalfBar[0]) {
                return QStringLiteral("?");
            }
        }
        // A valid digit has exactly two full bars among its five.
        if (full != 2)
            return QStringLiteral("?");
        // For example, full bars in the first two positions give 7+4=11, which reads as 0; full
        // bars in positions three and four give 2+1=3.
        digits += QString::number(value == 11 ? 0 : value);
    }
    return digits;
}

class Postnet : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The last four values match the barRow, barCol, fimRow and fimCol of the layout test. All
        // are nonzero here, so bars and FIM may both print.
        grsEnvelope = EnvelopeLayout{4.125, 9.5, 3, 3, 18, 40, 35, 50, 1, 67};
    }
    void build(const QStringList &lines)
    {
        // Clearing first keeps lines of an earlier case out of this one. Lines are stored from
        // index 1.
        gstrAddrLine = {};
        for (int i = 0; i < lines.size(); ++i)
            gstrAddrLine[std::size_t(i + 1)] = lines[i];
        BuildPostnetBarcode();
    }
};

TEST_F(Postnet, EncodesTheZipCodeOfTheLastLineWithItsCheckDigit)
{
    const struct
    {
        QStringList lines;
        QString zip;   // the digits of the ZIP code
        QString check; // the check digit
        int bars;
        bool fim;
    } cases[] = {
        {{"Jane Roe", "Acme", "12345"}, "12345", "5", 32, false},
        {{"Jane Roe", "Acme", "1 Main St", "Austin, TX  12345-6789"}, "123456789", "5", 52, true},
        {{"Bolt Inc", "55000"}, "55000", "0", 32, false},
        {{"Springfield, IL  62704"}, "62704", "1", 32, false},
        // Blank lines after the city line do not count; a house number before it neither.
        {{"Jane Roe", "12 Elm St", "Dayton, OH  45402", "   ", ""}, "45402", "5", 32, false},
    };
    for (const auto &c : cases) {
        build(c.lines);
        const QString digits = decode(gstrBarCode);
        EXPECT_EQ(digits, c.zip + c.check) << c.lines.join('/').toStdString();
        // The count is 2 frame bars plus 5 per digit: 6 digits give 32 and 10 digits give 52.
        EXPECT_EQ(gstrBarCode.size(), c.bars) << c.lines.join('/').toStdString();
        int sum = 0;
        for (QChar d : digits)
            sum += d.digitValue();
        // The check digit makes the digit sum a multiple of ten: 1+2+3+4+5=15, and the check digit
        // 5 brings it to 20.
        EXPECT_EQ(sum % 10, 0) << c.lines.join('/').toStdString();
        EXPECT_TRUE(gblnPrintBarCode);
        // Only the nine-digit ZIP+4 case expects the FIM.
        EXPECT_EQ(gblnPrintFIM, c.fim);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(Postnet, AZipCodeOfTheWrongLengthIsReportedAndPrintsNoBars)
{
    const QString wrongLength = QStringLiteral("Invalid Zip Code Specified!\r\n"
                                               "If present, zip code must be either\r\n"
                                               "5 or 9-digits in length\r\n");
    const struct
    {
        QString lastLine;
        QString message; // empty: no message
        int icon;
    } cases[] = {
        {"123 Main St", wrongLength, 16},
        {"Austin, TX  1234", wrongLength, 16},
        {"Austin, TX  12345-678", wrongLength, 16},
        {"Phone 512 555 0100 x12", "Invalid Zip Code Specified in address", 48},
        {"Postfach ohne Nummer", "", 0},
    };
    for (const auto &c : cases) {
        boxes.shown.clear();
        build({"Jane Roe", c.lastLine});
        EXPECT_FALSE(gblnPrintBarCode) << c.lastLine.toStdString();
        EXPECT_FALSE(gblnPrintFIM) << c.lastLine.toStdString();
        // An empty message means the line is expected to be passed over silently, with no box at
        // all.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << c.lastLine.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1) << c.lastLine.toStdString();
        EXPECT_EQ(boxes.shown[0].prompt, c.message);
        EXPECT_EQ(boxes.shown[0].icon(), c.icon);
    }
}

TEST_F(Postnet, TheLayoutRowDecidesWhetherBarsAndMarkArePrinted)
{
    const struct
    {
        double barRow, barCol, fimRow, fimCol;
        bool bars, fim;
    } cases[] = {
        {35, 50, 1, 67, true, true},  {0, 50, 1, 67, false, true}, {35, 0, 1, 67, false, true},
        {35, 50, 0, 67, true, false}, {35, 50, 1, 0, true, false},
    };
    // A zero in either bar coordinate suppresses the bars, and a zero in either FIM coordinate
    // suppresses the mark; the two settings do not affect each other.
    for (const auto &c : cases) {
        grsEnvelope =
            EnvelopeLayout{4.125, 9.5, 3, 3, 18, 40, c.barRow, c.barCol, c.fimRow, c.fimCol};
        build({"Jane Roe", "Austin, TX  12345-6789"});
        EXPECT_EQ(gblnPrintBarCode, c.bars);
        EXPECT_EQ(gblnPrintFIM, c.fim);
    }
}

} // namespace
