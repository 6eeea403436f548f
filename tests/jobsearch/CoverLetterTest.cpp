// The cover letters over the shipped master database: one letter per application, its recipient
// block, opening, body and closing, the sender block, the attachment line, and its delivery by fax,
// e-mail, web text or post.
#include "JobSearchTest.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "jobsearch/rptCoverLetter.h"
#include "platform/data/Recordset.h"
#include "platform/report/DirectPrinter.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "reports/modPrintReports.h"
#include "support/QuietPrintServer.h"
#include "support/ReadOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <chrono>
#include <cmath>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Builds a QDate from year, month and day so the fixed dates read compactly; letter() dates every
// application d(2011, 4, 4), and runs over one day pass that date as both ends.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// These texts are written over the standard paragraphs of letter type -1 in SetUp, at sequences 0,
// 1, 25 and 30. Sequence 0 ends on "through" because the letter adds the job source after it; for
// letter() this gives "…found through an Internet job board." followed by two blanks and then
// kOpening1.
const QString kOpening0 = QStringLiteral("I apply for the <JobTitle> job that I found through");
// Its <JobTitle> is not replaced in the printed letter: only sequence 0 gets the job title. So the
// expected openings append this text as it stands, and a count of "<JobTitle>" on a page finds
// exactly this one.
const QString kOpening1 = QStringLiteral("My work fits the <JobTitle> role.");
// Printed only for jobs in California, ahead of kClosing in txtClosing, with one blank line
// between the two.
const QString kCalifornia = QStringLiteral("I can work in California.");
const QString kClosing = QStringLiteral("Thank you for your time.");

// Fixture for the cover letters. Each test adds applications, runs the letters over a date range,
// and reads back page texts, images, mail messages, shown files and message boxes through members
// the base fixture provides.
class CoverLetters : public JobSearchTest
{
protected:
    // Base setup runs before anything here touches the database or the program folder. Then four
    // standard paragraphs are replaced, the sender is set and a resumes folder is laid out.
    void SetUp() override
    {
        JobSearchTest::SetUp();
        // Standard paragraphs of our own, so the letters' texts read plainly here.
        for (const auto &[seq, text] : std::initializer_list<std::pair<int, QString>>{
                 {0, kOpening0}, {1, kOpening1}, {25, kCalifornia}, {30, kClosing}})
            execute(
                QStringLiteral("UPDATE CoverLetters SET Text = ? WHERE Code = -1 AND Sequence = ?"),
                {Variant(text), Variant(seq)});
        // Mobile is null and Email is empty. The expected pages carry no entry for either, while
        // the e-mail and web texts keep a blank line in their places.
        setUser({{"UserName", "Pat Doe"},
                 {"UserAddress", "9 Oak Ave"},
                 {"UserCityStZip", "Waco, TX 76701"},
                 {"Company", "Doe Consulting"},
                 {"Phone", "254-555-0100"},
                 {"Mobile", Variant::null()},
                 {"Email", ""},
                 {"Web", "www.doe.example"}});
        // The folder holds resume.PDF and Resume.doc, whose case differs from the names looked up,
        // so looking up "Resume.pdf" must find resume.PDF regardless of case.
        QDir(programDir()).mkdir(QStringLiteral("resumes"));
        for (const char *name : {"resume.PDF", "Resume.doc"}) {
            QFile f(path(QStringLiteral("resumes/") + QLatin1String(name)));
            f.open(QIODevice::WriteOnly);
            f.write("resume");
        }
        gstrResumeDir = path(QStringLiteral("resumes")); // no separator at its end
    }

    // The paragraphs of a letter type, in order.
    static QStringList paragraphs(long code)
    {
        // Reads one column through the master connection in Sequence order; an unknown code yields
        // an empty list. A letter's txtText is compared with this list joined by '|'.
        auto rs = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT Text FROM CoverLetters WHERE Code = %1 ORDER BY Sequence")
                .arg(code));
        QStringList texts;
        for (; !rs->EOF_(); rs->MoveNext())
            texts << rs->value(QStringLiteral("Text")).str();
        return texts;
    }

    // Builds a complete application for one company, with every recipient field filled except
    // address2. sendVia picks the delivery, as the cases show: 1 prints a FAX line and the
    // signature, 2 e-mails, 3 goes by post with an envelope, 4 writes web text. mergeFile picks
    // the letter type whose paragraphs form the body, and -1 means none.
    static Application letter(const QString &company, long sendVia, long mergeFile = 1)
    {
        Application a;
        a.date = d(2011, 4, 4);
        a.company = company;
        a.fullName = QStringLiteral("Jane Roe");
        a.address1 = QStringLiteral("100 Main St");
        a.city = QStringLiteral("Austin");
        a.state = QStringLiteral("TX");
        a.zip = QStringLiteral("78701");
        a.jobTitle = QStringLiteral("Analyst");
        a.sendVia = sendVia;
        a.mergeFile = mergeFile;
        a.jobSource = 2; // "an Internet job board"
        // Resume 1 is the PDF: e-mail letters that use it attach resumes/resume.PDF and name the
        // Adobe PDF format.
        a.resumeID = 1;
        a.salutation = QStringLiteral("Ms. Roe");
        a.email = QStringLiteral("jroe@acme.example");
        a.fax = QStringLiteral("512-555-0199");
        return a;
    }

    // Counts occurrences of text across all text items of one page; image items never count. Pages
    // are 1-based, so callers assert the page count first.
    static int count(const Report &r, int page, const QString &text)
    {
        int n = 0;
        for (const DisplayItem &it : r.displayList().pages[std::size_t(page - 1)].items)
            n += it.kind == DisplayItem::Kind::Text ? int(it.text.count(text)) : 0;
        return n;
    }
    // True when the 1-based page carries an image drawn for the named control; used to see whether
    // imgSignature was printed.
    static bool hasImage(const Report &r, int page, const QString &control)
    {
        for (const DisplayItem &it : r.displayList().pages[std::size_t(page - 1)].items) {
            if (it.kind == DisplayItem::Kind::Image && it.control == control)
                return true;
        }
        return false;
    }
};

// Each row gives a folder, a resume name and the expected full path. A trailing separator on the
// folder makes no difference. "Resume.pdf" resolves to the existing resume.PDF because names match
// without regard to case. A name with no file keeps its own spelling, an empty name gives the
// folder itself, and an empty folder resolves against the program folder.
TEST_F(CoverLetters, TheResumeFileIsFoundInItsFolder)
{
    const struct
    {
        QString folder;
        QString name;
        QString file;
    } cases[] = {
        {path("resumes"), "Resume.doc", path("resumes/Resume.doc")},
        {path("resumes/"), "Resume.doc", path("resumes/Resume.doc")},
        {path("resumes"), "Resume.pdf", path("resumes/resume.PDF")},
        {path("resumes"), "Missing.pdf", path("resumes/Missing.pdf")},
        {path("resumes"), "", path("resumes")},
        {"", "Zentrak.ini", path("Zentrak.ini")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResumeFilePath(c.folder, c.name), c.file)
            << c.folder.toStdString() << " " << c.name.toStdString();
}

TEST_F(CoverLetters, ALetterReadsAsTheApplicationAndTheSenderSay)
{
    // A fax letter with a second address line, then a post letter with an empty city; the pages
    // come out in the order the applications were added.
    Application a = letter("Acme Corp", 1);
    a.address2 = "Suite 5";
    addApplication(a);
    Application b = letter("Bolt Inc", 3);
    b.city = "";
    addApplication(b);

    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(r->pageCount(), 2);
    // Sequence 0 with <JobTitle> replaced by Analyst, then " an Internet job board." for jobSource
    // 2 and two blanks, then sequence 1 unchanged.
    const QString opening = QStringLiteral("I apply for the Analyst job that I found through an "
                                           "Internet job board.  ") +
                            kOpening1;
    const QString closing = kClosing;
    const QMap<QString, QString> first = pageTexts(*r, 1);
    // The whole first page, control by control: the sender's name in capitals as the header,
    // address and city joined by " - ", the date written out, two blanks between state and ZIP,
    // and "Dear …:" around the salutation. A fax letter adds a FAX line and "Attachment:  Resume "
    // with a trailing blank. No entry stands for the sender's null mobile or empty e-mail, so the
    // equality fails if either prints.
    const QMap<QString, QString> want{
        {"lblNameHeader", "PAT DOE"},
        {"lblReturnAddress", "9 Oak Ave - Waco, TX 76701"},
        {"Field1", "April 4, 2011"},
        {"txtFullName", "Jane Roe"},
        {"txtEmailFax", "FAX: 512-555-0199"},
        {"txtCompany", "Acme Corp"},
        {"txtAddress1", "100 Main St"},
        {"txtAddress2", "Suite 5"},
        {"txtAddress3", "Austin, TX  78701"},
        {"txtSalutation", "Dear Ms. Roe:"},
        {"txtOpening", opening},
        {"txtText", paragraphs(1).join('|')},
        {"txtClosing", closing},
        {"lblClosing", "Sincerely,"},
        {"lblName", "Pat Doe"},
        {"lblCompany", "Doe Consulting"},
        {"lblPhone", "Phone:  254-555-0100"},
        {"lblWeb", "Web: www.doe.example"},
        {"lblAttachment", "Attachment:  Resume "},
    };
    EXPECT_EQ(first, want);
    // Without a second address line the city line moves up; an empty city keeps its comma.
    const QMap<QString, QString> second = pageTexts(*r, 2);
    EXPECT_EQ(second.value("txtAddress2"), QStringLiteral(", TX  78701"));
    EXPECT_FALSE(second.contains("txtAddress3"));
    // A letter by post prints neither a fax nor an e-mail line.
    EXPECT_FALSE(second.contains("txtEmailFax"));
}

// Names and address lines as long as their columns allow wrap, and each line of the recipient
// block then stands below the one before it instead of printing over it.
TEST_F(CoverLetters, RecipientLinesThatWrapPushTheLinesBelowThem)
{
    // The text is longer than any recipient column. It is cut to 60, 70 and 50 characters for
    // company, name and city, and used whole for both address lines; its non-ASCII letters go
    // through the layout too.
    const QString longLine = QStringLiteral("Königsallee 123, Hinterhaus, Obergeschoss links, "
                                            "Abteilung für Personal und Talentgewinnung");
    Application a = letter(longLine.left(60), 3);
    a.fullName = longLine.left(70);
    a.address1 = longLine;
    a.address2 = longLine;
    a.city = longLine.left(50);
    addApplication(a);

    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_GE(r->pageCount(), 1);
    // Keyed by control; a control drawn more than once keeps its last box.
    QMap<QString, QRect> box;
    for (const DisplayItem &it : r->displayList().pages[0].items)
        if (it.kind == DisplayItem::Kind::Text)
            box[it.control] = it.box;
    const QStringList block = {"txtFullName", "txtCompany",    "txtAddress1", "txtAddress2",
                               "txtAddress3", "txtSalutation", "txtOpening"};
    // Each line's top must be at or below the previous line's top plus its height. QRect's top
    // plus height is one past its bottom, so boxes that touch pass and boxes that overlap fail.
    for (qsizetype i = 1; i < block.size(); ++i) {
        SCOPED_TRACE(block[i].toStdString());
        ASSERT_TRUE(box.contains(block[i - 1]) && box.contains(block[i]));
        EXPECT_GE(box[block[i]].top(), box[block[i - 1]].top() + box[block[i - 1]].height());
    }
    // The long lines did wrap.
    for (const char *line : {"txtFullName", "txtAddress1", "txtAddress2"})
        EXPECT_GT(box[line].height(), 360) << line;
}

TEST_F(CoverLetters, TwoApplicationsToOneCompanyAreTwoLettersEachDeliveredOnce)
{
    // Same company, both by e-mail, but with different letter types (1 and 2), job titles and
    // addresses, so each page and each message can be told apart.
    Application first = letter("Acme Corp", 2, 1);
    first.jobTitle = "Analyst";
    Application second = letter("Acme Corp", 2, 2);
    second.jobTitle = "Architect";
    second.email = "hr@acme.example";
    addApplication(first);
    addApplication(second);

    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(r->pageCount(), 2);
    EXPECT_EQ(pageTexts(*r, 1).value("txtText"), paragraphs(1).join('|'));
    EXPECT_EQ(pageTexts(*r, 2).value("txtText"), paragraphs(2).join('|'));
    // One message per application, in page order, each with the subject "<job title> Position"; a
    // single logon serves the whole run.
    ASSERT_EQ(services.mail.messages.size(), 2);
    EXPECT_EQ(services.mail.messages[0].message.subject, QStringLiteral("Analyst Position"));
    EXPECT_EQ(services.mail.messages[0].message.recipAddress, QStringLiteral("jroe@acme.example"));
    EXPECT_EQ(services.mail.messages[1].message.subject, QStringLiteral("Architect Position"));
    EXPECT_EQ(services.mail.messages[1].message.recipAddress, QStringLiteral("hr@acme.example"));
    EXPECT_EQ(services.mail.logOns.size(), 1);

    // Printing and exporting the run afterwards draws it again and delivers nothing more.
    PdfExport pdf;
    pdf.setFileName(path("letters.pdf"));
    pdf.exportReport(*r);
    printReport(*r, false);
    EXPECT_EQ(services.mail.messages.size(), 2);
}

TEST_F(CoverLetters, TheLetterTypeNoneHasOneEmptyParagraphAndTheStandardOnesOnlyInTheirPlaces)
{
    // Letter type -1 brings no paragraphs of its own, so txtText is absent while the standard
    // opening and closing still print. TX with inCA unset keeps the California paragraph out.
    addApplication(letter("Acme Corp", 3, -1));
    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(r->pageCount(), 1);
    const QMap<QString, QString> texts = pageTexts(*r, 1);
    EXPECT_FALSE(texts.contains("txtText"));
    EXPECT_EQ(count(*r, 1, "<JobTitle>"), 1); // the one paragraph 1 carries, printed as it stands
    EXPECT_EQ(count(*r, 1, kClosing), 1);
    EXPECT_EQ(count(*r, 1, kCalifornia), 0);
}

TEST_F(CoverLetters, TheCaliforniaParagraphComesBeforeTheClosingForJobsInCalifornia)
{
    // The paragraph is included when inCA is set or the state is exactly "CA"; lowercase "ca" does
    // not count. Each company name is unique, so a page is matched to its case by txtCompany
    // whatever order the pages come in.
    const struct
    {
        bool inCA;
        QString state;
        bool included;
    } cases[] = {
        {true, "WA", true},
        {false, "CA", true},
        {false, "ca", false},
        {false, "WA", false},
    };
    for (const auto &c : cases) {
        Application a = letter("Acme " + c.state + (c.inCA ? " in CA" : ""), 3);
        a.inCA = c.inCA;
        a.state = c.state;
        addApplication(a);
    }
    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(r->pageCount(), 4);
    for (int page = 1; page <= 4; ++page) {
        const QMap<QString, QString> texts = pageTexts(*r, page);
        const QString company = texts.value("txtCompany");
        // Stays false if a page's company matches no case, which the check after the inner loop
        // reports.
        bool matched = false;
        for (const auto &c : cases) {
            if (company != "Acme " + c.state + (c.inCA ? " in CA" : ""))
                continue;
            matched = true;
            EXPECT_EQ(texts.value("txtClosing"),
                      c.included ? kCalifornia + "\n\n" + kClosing : kClosing)
                << company.toStdString();
        }
        EXPECT_TRUE(matched) << company.toStdString();
    }
}

TEST_F(CoverLetters, TheAttachmentLineAndTheSignatureFollowTheSendMethod)
{
    // A plain black picture is saved as Signature.png while the setting names signature.PNG, yet
    // the fax letter must still show it.
    QImage signature(60, 20, QImage::Format_RGB32);
    signature.fill(Qt::black);
    ASSERT_TRUE(signature.save(path("Signature.png")));
    settings["SignaturePicture"] = "signature.PNG";
    // Resume 3 is named 'CV.PDF' in the table but stored as cv.pdf, a copy of resume.PDF.
    execute(
        QStringLiteral("INSERT INTO Resumes (ID, ResumeName, IsActive) VALUES (3, 'CV.PDF', -1)"));
    QFile(path("resumes/resume.PDF")).copy(path("resumes/cv.pdf"));
    // Rows in page order. E-mail names the format from the resume file: resume 3's 'CV.PDF' counts
    // as PDF and resume 2 as Word. Fax and post print "Attachment:  Resume ", web text prints no
    // line, and only the fax carries the signature.
    const struct
    {
        long sendVia;
        long resume;
        QString attachment; // "" prints no line
        bool signature;
    } cases[] = {
        {2, 1, "Attachment:  Resume in Adobe® PDF format", false},
        {2, 3, "Attachment:  Resume in Adobe® PDF format", false},
        {2, 2, "Attachment:  Resume in Microsoft® Word format", false},
        {1, 1, "Attachment:  Resume ", true},
        {3, 2, "Attachment:  Resume ", false},
        {4, 1, "", false},
    };
    // n numbers the companies so page p carries "Company p", confirming that pages follow the
    // order added.
    int n = 0;
    for (const auto &c : cases) {
        Application a = letter(QStringLiteral("Company %1").arg(++n), c.sendVia);
        a.resumeID = c.resume;
        addApplication(a);
    }
    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(r->pageCount(), int(std::size(cases)));
    for (int page = 1; page <= r->pageCount(); ++page) {
        const auto &c = cases[page - 1];
        const QMap<QString, QString> texts = pageTexts(*r, page);
        EXPECT_EQ(texts.value("txtCompany"), QStringLiteral("Company %1").arg(page));
        EXPECT_EQ(texts.value("lblAttachment"), c.attachment) << page;
        EXPECT_EQ(hasImage(*r, page, "imgSignature"), c.signature) << page;
    }
    // The e-mail attaches the resume the folder holds, its name matched without regard to case.
    ASSERT_EQ(services.mail.messages.size(), 3);
    EXPECT_EQ(services.mail.messages[0].message.attachmentPath, path("resumes/resume.PDF"));
    EXPECT_EQ(services.mail.messages[1].message.attachmentPath, path("resumes/cv.pdf"));
    EXPECT_EQ(services.mail.messages[2].message.attachmentPath, path("resumes/Resume.doc"));
}

TEST_F(CoverLetters, TheSignatureStandsBelowTheClosingInItsProportionsAndCoversNoText)
{
    // The check below implies a place of at most 5,580 twips wide and 1,000 high. 300x80 at 96 dpi
    // is 4,500 by 1,200 twips and shrinks. 240x40 is 3,600 by 600 and keeps its size. 1800x90 is
    // 27,000 wide and shrinks. 600x160 at 300 dpi is 2,880 by 768 and keeps its size.
    const struct
    {
        int width, height;
        int dpi; // the resolution the file carries
    } pictures[] = {
        {300, 80, 96},  // taller than its place: made smaller
        {240, 40, 96},  // fits: its own size
        {1800, 90, 96}, // wider than its place
        {600, 160, 300},
    };
    int n = 0;
    for (const auto &p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        QImage picture(p.width, p.height, QImage::Format_RGB32);
        picture.fill(QColor(20, 30, 120));
        // 96 dpi becomes round(96 / 0.0254) = 3,780 dots per meter, the unit QImage stores
        // resolution in, so the saved file carries its own physical size.
        const int dotsPerMeter = int(std::lround(p.dpi / 0.0254));
        picture.setDotsPerMeterX(dotsPerMeter);
        picture.setDotsPerMeterY(dotsPerMeter);
        const QString file = QStringLiteral("signature%1.png").arg(++n);
        ASSERT_TRUE(picture.save(path(file)));
        settings["SignaturePicture"] = file;
        // Each picture gets its own day, 4 to 7 April, and the run covers only that day, so
        // applications from earlier iterations do not print again.
        const QDate day = d(2011, 4, 3 + n);
        Application a = letter(QStringLiteral("Fax Co %1").arg(n), 1);
        a.date = day;
        addApplication(a);

        const auto r = runLetters(day, day);
        ASSERT_EQ(r->pageCount(), 1);
        const DisplayPage &page = r->displayList().pages[0];
        QRect signature;
        QMap<QString, QRect> texts;
        for (const DisplayItem &it : page.items) {
            if (it.kind == DisplayItem::Kind::Image && it.control == "imgSignature")
                signature = it.box;
            else if (it.kind == DisplayItem::Kind::Text)
                texts[it.control] = it.box;
        }
        ASSERT_FALSE(signature.isNull());
        // Its proportions, at most its own size (1,440 twips to the inch).
        EXPECT_NEAR(double(signature.width()) / signature.height(), double(p.width) / p.height,
                    0.02 * p.width / p.height);
        // Own width in twips: 300 px at 96 dpi is 300 * 1440 / 96 = 4,500.
        const int ownWidth = int(std::lround(p.width * 1440.0 / p.dpi));
        EXPECT_LE(signature.width(), ownWidth);
        // Only a picture that fits both limits must keep its own width. This uses integer
        // division: 80 * 1440 / 96 = 1,200, which exceeds 1,000.
        if (p.height * 1440 / p.dpi <= 1000 && ownWidth <= 5580) {
            EXPECT_EQ(signature.width(), ownWidth);
        }
        // Below the closing, above the sender's name, over no text.
        ASSERT_TRUE(texts.contains("lblClosing") && texts.contains("lblName"));
        // Strictly below lblClosing's bottom and above lblName's top, and the loop after this
        // requires that the picture intersect no text box.
        EXPECT_GT(signature.top(), texts["lblClosing"].bottom());
        EXPECT_LT(signature.bottom(), texts["lblName"].top());
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            EXPECT_FALSE(signature.intersects(it.value())) << it.key().toStdString();
        // Only when ZENTRAK_KEEP_PNG names a folder, and only for the first picture, the letter is
        // exported to PDF and its first page rendered at 100 into that folder; nothing there is
        // checked.
        const QString keep = qEnvironmentVariable("ZENTRAK_KEEP_PNG");
        if (n == 1 && !keep.isEmpty()) {
            PdfExport pdf;
            pdf.setFileName(path("fax.pdf"));
            pdf.exportReport(*r);
            QFile::copy(renderFirstPage(path("fax.pdf"), 100), keep + "/letter-fax.png");
        }
    }
}

TEST_F(CoverLetters, AnEmailLetterGoesToTheMailClientAsText)
{
    // The PDF address prints on the e-mail's "Resume (PDF Format):" line, while the Word line
    // stays empty without a setting; MailProfile becomes the logon's user name.
    settings["ResumePdfAddress"] = "https://doe.example/resume.pdf";
    settings["MailProfile"] = "Work";
    Application a = letter("Acme Corp", 2);
    a.email = "JRoe@Acme.example";
    addApplication(a);

    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    // The session logs on once, without downloading mail.
    ASSERT_EQ(services.mail.logOns.size(), 1);
    EXPECT_EQ(services.mail.logOns[0].userName, QStringLiteral("Work"));
    EXPECT_FALSE(services.mail.logOns[0].downloadMail);
    ASSERT_EQ(services.mail.messages.size(), 1);
    const MailMessage &m = services.mail.messages[0].message;
    // The address is handed over with its case as typed.
    EXPECT_EQ(m.recipAddress, QStringLiteral("JRoe@Acme.example"));
    EXPECT_EQ(m.subject, QStringLiteral("Analyst Position"));
    EXPECT_EQ(m.attachmentPath, path("resumes/resume.PDF"));
    EXPECT_TRUE(services.mail.messages[0].showDialog);
    // Body lines joined with CRLF. The recipient block leaves out the empty address2, the date and
    // the fax line, and each paragraph is followed by a blank line. The sender block has two blank
    // lines where the null mobile and empty e-mail stand, then the resume links, then the
    // attachment line.
    QStringList body{"Jane Roe",
                     "Acme Corp",
                     "100 Main St",
                     "Austin, TX  78701",
                     "",
                     "Dear Ms. Roe:",
                     "",
                     "I apply for the Analyst job that I found through an Internet job board.  " +
                         kOpening1,
                     ""};
    for (const QString &p : paragraphs(1))
        body << p << "";
    body << kClosing << ""
         << "Sincerely,"
         << ""
         << "Pat Doe"
         << "Doe Consulting"
         << "Phone:  254-555-0100"
         << ""
         << ""
         << "Web: www.doe.example"
         << "Resume (PDF Format):  https://doe.example/resume.pdf"
         << "Resume (Word Format):  "
         << ""
         << "Attachment:  Resume in Adobe® PDF format"
         << "";
    EXPECT_EQ(m.noteText, body.join("\r\n"));
    // A successful e-mail run raises no message box.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(CoverLetters, AWebLetterIsWrittenAsTextAndShownForCopying)
{
    // A web letter writes tmpWebText.txt in the program folder and shows it through the viewer;
    // the company's non-ASCII letters must survive the file.
    Application a = letter("Acme Corp", 4);
    a.company = "Café Zürich";
    addApplication(a);
    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    ASSERT_EQ(viewer.shown, QStringList{path("tmpWebText.txt")});
    // Unlike the e-mail text, it has no address or city lines, an extra blank line before the
    // closing, three blank lines after "Sincerely," and no attachment line.
    QStringList text{
        "Jane Roe",
        "Café Zürich",
        "",
        "Dear Ms. Roe:",
        "",
        "I apply for the Analyst job that I found through an Internet job board.  " + kOpening1,
        ""};
    for (const QString &p : paragraphs(1))
        text << p << "";
    text << "" << kClosing << ""
         << "Sincerely,"
         << ""
         << ""
         << ""
         << "Pat Doe"
         << "Doe Consulting"
         << "Phone:  254-555-0100"
         << ""
         << ""
         << "Web: www.doe.example"
         << "Resume (PDF Format):  "
         << "Resume (Word Format):  "
         << "";
    EXPECT_EQ(viewer.contents.value(0), text.join("\r\n"));
    // Web text sends no mail.
    EXPECT_TRUE(services.mail.messages.isEmpty());
}

TEST_F(CoverLetters, AWebTextFileThatCannotBeWrittenIsNamedAndTheLettersGoOn)
{
    ASSERT_TRUE(QDir(programDir()).mkdir("tmpWebText.txt")); // a folder where the file belongs
    addApplication(letter("Acme Corp", 4));
    addApplication(letter("Bolt Inc", 1));
    std::unique_ptr<rptCoverLetter> r;
    // The run must not end the program, and the fax letter after the web letter is still laid out.
    EXPECT_FALSE(endsProgram([&] { r = runLetters(d(2011, 4, 4), d(2011, 4, 4)); }));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pageCount(), 2);
    EXPECT_TRUE(viewer.shown.isEmpty());
    // Exactly one exclamation box names the path that could not be written, and the viewer is
    // never opened.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains(path("tmpWebText.txt")))
        << boxes.shown[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown[0].icon(), vbExclamation);
}

TEST_F(CoverLetters, NoApplicationsInTheRangeIsNothingToReport)
{
    addApplication(letter("Acme Corp", 2));
    // The April application lies outside a May range: no pages, a single "Nothing to report" box,
    // and no mail.
    const auto r = runLetters(d(2011, 5, 1), d(2011, 5, 31));
    EXPECT_EQ(r->pageCount(), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Nothing to report"));
    EXPECT_TRUE(services.mail.messages.isEmpty());
}

TEST_F(CoverLetters, TheBuilderExportsTheLettersAndThenPrintsTheEnvelopes)
{
    addApplication(letter("Acme Corp", 3));
    addApplication(letter("Bolt Inc", 1));
    const QString pdf = path("letters.pdf");
    // Output 4 writes a PDF whose name comes from the answered Open dialog; the report titled
    // "Cover Letters" runs over April.
    services.dialogs.answer(DialogKind::Open, pdf);
    gdteReportDates[0] = toVbDate(d(2011, 4, 1));
    gdteReportDates[1] = toVbDate(d(2011, 4, 30));
    gintReportOutput = 4;
    PrintReports(5, QStringLiteral("Cover Letters"));

    const QString text = pdfText(pdf);
    // Both letters' salutations and the capitalised header reach the PDF text.
    EXPECT_EQ(text.count(QStringLiteral("Dear Ms. Roe:")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PAT DOE")));
    ASSERT_EQ(documents.size(), 1u); // the envelope of the letter by post
    if (qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG"))
        QFile::copy(renderFirstPage(pdf, 100),
                    qEnvironmentVariable("ZENTRAK_KEEP_PNG") + "/letter.png");
}

// The addresses as the job window saved them: one with a blank after it goes out without the
// blank, one with an apostrophe as it is; one that cannot go to the mail client is named with its
// letter, and the run goes on.
TEST_F(CoverLetters, AnEmailAddressIsUsedWithoutBlanksOrToldWhenItCannotBe)
{
    Application blank = letter("Acme Corp", 2);
    blank.email = QStringLiteral("jroe@acme.example ");
    addApplication(blank);
    Application apostrophe = letter("Bolt Inc", 2);
    apostrophe.email = QStringLiteral("o'neil@example.com");
    addApplication(apostrophe);
    Application quote = letter("Crane Ltd", 2);
    quote.email = QStringLiteral("o\"brien@crane.example");
    addApplication(quote);

    const auto r = runLetters(d(2011, 4, 4), d(2011, 4, 4));
    EXPECT_EQ(r->pageCount(), 3);
    ASSERT_EQ(services.mail.messages.size(), 2);
    EXPECT_EQ(services.mail.messages[0].message.recipAddress, QStringLiteral("jroe@acme.example"));
    EXPECT_EQ(services.mail.messages[1].message.recipAddress, QStringLiteral("o'neil@example.com"));
    ASSERT_EQ(boxes.shown.size(), 1);
    // The message quotes the address as stored, inside double quotes, with the company and
    // subject; the other two letters are still mailed and all three pages print.
    EXPECT_EQ(boxes.shown[0].prompt,
              "The cover letter to Crane Ltd (Analyst Position) was not e-mailed:\r\n"
              "its e-mail address \"o\"brien@crane.example\" cannot be handed to the mail "
              "client.");
}

// Letters that deliver while they are laid out (e-mail, web text) and one by post, printed with a
// print system that does not answer, no printer, one that cannot print, or on a queue that is not
// accepting jobs: the print system and the printer are asked first, so nothing is delivered, no
// envelope is asked for and the user is told once. A queue that refuses the letters only as they
// are handed over is told once the same way, and what they would have delivered is not. With a
// printer the same run prints, then delivers; a cancelled printer dialog prints nothing and
// delivers nothing. A PDF delivers once its file is written, also without a printer, where only the
// envelopes are told; a cancelled file dialog, or a file that cannot be written, delivers nothing
// and asks for no envelope.
TEST_F(CoverLetters, APrintThatCannotHappenDeliversNothingAndAsksForNoEnvelope)
{
    // One letter by e-mail, one by web text and one by post. Delivery shows as a mail message and
    // a shown file, and the envelope as a further document handed to the printer.
    addApplication(letter("Acme Corp", 2));
    addApplication(letter("Bolt Inc", 4));
    addApplication(letter("Crane Ltd", 3));
    // A printer output file in a folder that does not exist, so that printer cannot print.
    const QString unreachable = path("no/such/folder/printer.pdf");
    const QString notAccepting = "The printer Office Laser is not accepting jobs: Rejecting Jobs";
    const QString refused = "The printer Office Laser refused the job: Rejecting Jobs";
    const QString letters = path("letters.pdf");
    // How the PDF file dialog ends: answered with a writable file, cancelled, or answered with a
    // file made read-only beforehand.
    enum class PdfAnswer { Written, Cancelled, ReadOnly };
    const struct
    {
        const char *what;
        // gintReportOutput for the row; the case names call 3 a print and 4 a PDF.
        int output;
        PdfPrinter::Fault fault;
        QString printerFile;
        QStringList boxes;
        bool delivered; // the e-mail handed over, the web text shown
        int handedOver; // documents handed to the printer: the letters, the envelope
        bool printed;   // the letters and the envelope
        bool dialogAccepted = true;
        PdfAnswer pdf = PdfAnswer::Written;
    } cases[] = {
        {"print, no printer",
         3,
         PdfPrinter::Fault::NoPrinter,
         path("printer.pdf"),
         {"The report could not be printed: No printer is available."},
         false,
         0,
         false},
        {"print, a printer that cannot print",
         3,
         PdfPrinter::Fault::None,
         unreachable,
         {"The report could not be printed: The printer " + unreachable + " cannot print."},
         false,
         0,
         false},
        {"print, a queue that is not accepting jobs",
         3,
         PdfPrinter::Fault::RefusesJobs,
         path("printer.pdf"),
         {"The report could not be printed: " + notAccepting + "."},
         false,
         0,
         false},
        {"print, a print system that does not answer",
         3,
         PdfPrinter::Fault::Silent,
         path("printer.pdf"),
         {"The report could not be printed: The print system did not answer."},
         false,
         0,
         false},
        {"print, the letters refused as they are handed over",
         3,
         PdfPrinter::Fault::RefusesJob,
         path("printer.pdf"),
         {"The report could not be printed: " + refused + "."},
         false,
         1,
         false},
        {"print, the printer dialog cancelled",
         1,
         PdfPrinter::Fault::None,
         path("printer.pdf"),
         {"Load Envelope into Printer"},
         false,
         1,
         true,
         false},
        {"PDF, no printer",
         4,
         PdfPrinter::Fault::NoPrinter,
         path("printer.pdf"),
         {"The envelopes could not be printed: No printer is available."},
         true,
         0,
         false},
        {"PDF, a queue that is not accepting jobs",
         4,
         PdfPrinter::Fault::RefusesJobs,
         path("printer.pdf"),
         {"The envelopes could not be printed: " + notAccepting + "."},
         true,
         0,
         false},
        {"PDF, a print system that does not answer",
         4,
         PdfPrinter::Fault::Silent,
         path("printer.pdf"),
         {"The envelopes could not be printed: The print system did not answer."},
         true,
         0,
         false},
        {"PDF, the envelope refused as it is handed over",
         4,
         PdfPrinter::Fault::RefusesJob,
         path("printer.pdf"),
         {"Load Envelope into Printer", "The envelope could not be printed: " + refused +
                                            ".\r\nThe remaining envelopes were not printed."},
         true,
         1,
         false},
        {"PDF, the file dialog cancelled",
         4,
         PdfPrinter::Fault::None,
         path("printer.pdf"),
         {},
         false,
         0,
         false,
         true,
         PdfAnswer::Cancelled},
        {"PDF, a file that cannot be written",
         4,
         PdfPrinter::Fault::None,
         path("printer.pdf"),
         {"The PDF file could not be written:\r\n" + QDir::toNativeSeparators(letters) +
          "\r\nChoose a folder you may write to."},
         false,
         0,
         false,
         true,
         PdfAnswer::ReadOnly},
        {"PDF",
         4,
         PdfPrinter::Fault::None,
         path("printer.pdf"),
         {"Load Envelope into Printer"},
         true,
         1,
         true},
        {"print",
         3,
         PdfPrinter::Fault::None,
         path("printer.pdf"),
         {"Load Envelope into Printer"},
         true,
         2,
         true},
    };
    gdteReportDates[0] = toVbDate(d(2011, 4, 1));
    gdteReportDates[1] = toVbDate(d(2011, 4, 30));
    // The refusal messages quote this printer name.
    printer->name = QStringLiteral("Office Laser");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Recordings and printer state are reset for each case, so each row's expectations count
        // only its own run.
        services.mail.messages.clear();
        viewer.shown.clear();
        boxes.shown.clear();
        printer->handedOver = 0;
        printer->fault = c.fault;
        printer->accept = c.dialogAccepted;
        // Whether this file exists afterwards is what a row's printed flag checks.
        printer->printer.setOutputFileName(c.printerFile);
        // Any PDF left from the previous case is removed, so a written file shows that this run
        // wrote it.
        QFile::remove(letters);
        ReadOnlyFile readOnly(letters);
        // For the read-only row, an empty file is created and made read-only so the chosen PDF
        // cannot be written.
        if (c.pdf == PdfAnswer::ReadOnly) {
            QFile empty(letters);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
            empty.close();
            ASSERT_TRUE(readOnly.set(true));
        }
        // The Open dialog is primed only for PDF output: cancelled for the cancelled row,
        // otherwise answered with letters.pdf.
        if (c.output == 4 && c.pdf == PdfAnswer::Cancelled)
            services.dialogs.cancel(DialogKind::Open);
        else if (c.output == 4)
            services.dialogs.answer(DialogKind::Open, letters);
        gintReportOutput = c.output;
        // No failure may end the program.
        EXPECT_FALSE(endsProgram([] { PrintReports(5, QStringLiteral("Cover Letters")); }));

        QStringList shown;
        for (const RecordedBox &b : boxes.shown)
            shown << b.prompt;
        // Message boxes must match in order and number, so a second notice for the same failure
        // fails the row.
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(services.mail.messages.size(), c.delivered ? 1 : 0);
        EXPECT_EQ(viewer.shown.size(), c.delivered ? 1 : 0);
        EXPECT_EQ(printer->handedOver, c.handedOver);
        EXPECT_EQ(QFile::exists(c.printerFile), c.printed);
        if (c.output == 4) {
            // A written PDF holds all three letters; a cancelled or unwritable one holds none.
            EXPECT_EQ(pdfText(letters).count(QStringLiteral("Dear Ms. Roe:")),
                      c.pdf == PdfAnswer::Written ? 3 : 0);
        }
        // A print that failed before delivery, with its dialog accepted, also leaves "Report not
        // printed: " in the log.
        if (!c.delivered && c.dialogAccepted && c.output != 4) {
            EXPECT_TRUE(logText().contains("Report not printed: ")) << logText().toStdString();
        }
        // Removed so the next row starts without a printed file.
        QFile::remove(c.printerFile);
    }
}

// The letters' Print on a print server that goes quiet, at whichever question of the print (the
// printer's description included, fetched on a connection of the library's own): given up within
// the print system's wait with its message, not after the library's minute a question; the
// e-mail and the web text do not go out, no envelope is asked for, and nothing reaches the server
// later, not even once it answers again.
TEST_F(CoverLetters, PrintOnAPrintServerThatGoesQuietIsGivenUpWithinTheWait)
{
    // The same three deliveries as above, this time printed (output 3) through a QuietPrintServer.
    addApplication(letter("Acme Corp", 2));
    addApplication(letter("Bolt Inc", 4));
    addApplication(letter("Crane Ltd", 3));
    gdteReportDates[0] = toVbDate(d(2011, 4, 1));
    gdteReportDates[1] = toVbDate(d(2011, 4, 30));
    gintReportOutput = 3;
    // The print system's wait is cut to 200 ms for the loop and restored after it.
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    for (const auto &quiet : QuietPrintServer::everyWayOfGoingQuiet()) {
        SCOPED_TRACE(quiet.what);
        services.mail.messages.clear();
        viewer.shown.clear();
        boxes.shown.clear();
        setPrinterAccess(nullptr); // the system's printer, as the program prints, asked afresh
        // Each way of going quiet gets a fresh server, which must be listening before the print
        // starts.
        QuietPrintServer server(quiet);
        ASSERT_TRUE(server.listening());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(endsProgram([] { PrintReports(5, QStringLiteral("Cover Letters")); }));
        // The wait, the library's second for a server's "continue" and room for a loaded machine;
        // the library's own wait is a minute a question.
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  printSystemWait() + std::chrono::seconds(5));
        QStringList shown;
        for (const RecordedBox &b : boxes.shown)
            shown << b.prompt;
        // One box only, with the same text as for a silent print system in PdfPrinter.
        EXPECT_EQ(shown, QStringList{"The report could not be printed: The print system did not "
                                     "answer."});
        EXPECT_TRUE(services.mail.messages.isEmpty());
        EXPECT_TRUE(viewer.shown.isEmpty());
        // No envelope document is made either.
        EXPECT_TRUE(documents.empty());
        // After the server answers again, 300 ms pass, longer than the 200 ms wait, and the server
        // must still never have been asked to print.
        server.answerAgain();
        QTest::qWait(300);
        EXPECT_FALSE(server.askedToPrint());
    }
    setPrintSystemWait(kept);
}

} // namespace
