/*
 * Builds the cover-letter layout once and then fills it letter by letter as the report engine
 * formats each section. The report start fills the letterhead, the sender block and the
 * resume-link lines from UserInfo and the installation settings. Each application row's group
 * header fills the recipient, the salutation and the opening, and empties the letter body. Each
 * detail row adds a paragraph to that body and records the InCA flag and the resume file. The
 * group footer reads all of these to write the closing, set the signature and attachment line, and
 * queue the e-mail or web delivery.
 */
#include "jobsearch/rptCoverLetter.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "jobsearch/Module2.h"
#include "logic/ReportServices.h"
#include "logic/modTimeArithmetic.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TextViewer.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"
#include "reports/ReportFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <functional>

namespace zentrak {

// Empty until something sets it; ResumeFilePath then falls back to the program folder.
QString gstrResumeDir;

namespace {

// Twips, 1440 to the inch, so the letter prints 7.5 inches wide.
constexpr int kWidth = 10800;
const QString kSerif = QStringLiteral("Times New Roman");
const QString kSans = QStringLiteral("Arial");
// One blank line between paragraphs; each detail paragraph ends with it, so the body always ends
// in a blank line.
const QString kParagraphBreak = vbCrLf + vbCrLf;

// A step of the report start: its failure leaves its line as it was.
void passOver(const std::function<void()> &step)
{
    // Only exceptions derived from std::exception are swallowed here; any other kind leaves the
    // report start.
    try {
        step();
    } catch (const std::exception &) {
    }
}

// Where the signature goes: below "Sincerely," and above the sender's name, with a little space
// to either, so the picture covers neither.
const QRect kSignaturePlace{720, 1035, 5580, 1080};

// The signature's box: the picture at its own size (by the resolution it carries, screen
// resolution when it carries none), made smaller to fit its place, never larger.
QRect signatureBox(const QImage &picture)
{
    // With no picture (no setting, file not found or not loadable) the image control still gets
    // the whole place, holding a null image.
    if (picture.isNull())
        return kSignaturePlace;
    // Dots per metre times 0.0254 gives dots per inch; for example 300 pixels at 3780 dots per
    // metre (about 96 dpi) gives 300 × 1440 / 96.012 ≈ 4499 twips. The floor of 1 keeps the box
    // from collapsing to zero.
    auto twips = [](int pixels, int dotsPerMeter) {
        const double dpi = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
        return std::max(1, int(std::lround(pixels * 1440.0 / dpi)));
    };
    QSize size(twips(picture.width(), picture.dotsPerMeterX()),
               twips(picture.height(), picture.dotsPerMeterY()));
    // Only a picture larger than the place in either direction goes through fitInside; a smaller
    // one keeps its own size at the place's top-left corner.
    if (size.width() > kSignaturePlace.width() || size.height() > kSignaturePlace.height())
        size = fitInside(size, kSignaturePlace.size());
    return QRect(kSignaturePlace.topLeft(), size);
}

QImage signaturePicture()
{
    // A blank or whitespace-only setting means no signature.
    const QString name = reportServices().InstallationSetting(QStringLiteral("SignaturePicture"));
    if (name.trimmed().isEmpty())
        return {};
    // An absolute name is used untrimmed as given; a relative one is trimmed and searched for in
    // the program folder without regard to case.
    const QString file =
        QFileInfo(name).isAbsolute() ? name : findFileNoCase(gstrAppPath, name.trimmed());
    QImage picture;
    if (!file.isEmpty())
        picture.load(file);
    return picture;
}

} // namespace

// Example: folder "C:/Resumes" and name "cv.pdf" give "C:/Resumes/cv.pdf" when that exists.
// Otherwise the folder is searched ignoring case, and when nothing matches the joined path is
// still returned, so callers always get a path. An empty name returns the folder alone.
QString ResumeFilePath(const QString &folder, const QString &fileName)
{
    QString dir = folder.isEmpty() ? gstrAppPath : folder;
    if (fileName.isEmpty())
        return dir;
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    const QString exact = dir + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    const QString found = findFileNoCase(dir, fileName);
    return found.isEmpty() ? exact : found;
}

rptCoverLetter::rptCoverLetter() : Report(QStringLiteral("rptCoverLetter"))
{
    buildLayout();
}

void rptCoverLetter::buildLayout()
{
    // All positions and sizes below are in twips.
    setPrintWidth(kWidth);
    const ReportFont body{kSerif, 12};

    addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);

    // The letterhead: the sender's name in bold capitals on the left, the return address on the
    // right, a full-width rule under the name.
    ReportSection &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 540);
    ph.addLabel(QStringLiteral("lblNameHeader"), {0, 0, 2430, 270}).setFont(kSans, 11.5, 700);
    ph.addLabel(QStringLiteral("lblReturnAddress"), {4770, 270, 6030, 270})
        .setFont(kSans, 10)
        .setAlignment(TextAlign::Right);
    ph.addLine(QStringLiteral("Line5"), 0, 270, kWidth, 270);

    // A letter per application: the group is the application's own row, so two applications to
    // one company stay two letters.
    ReportSection &gh =
        addSection(SectionKind::GroupHeader, QStringLiteral("ReciepientHeader"), 4815);
    gh.setGroupField(QStringLiteral("RowKey"));
    // Every field gets the 12-point serif body font and may grow. A field with no column is
    // unbound and gets its text from the format handlers.
    auto field = [&](ReportSection &s, const char *name, const QRect &box,
                     const char *column = nullptr) -> ReportControl & {
        return s.addField(QLatin1String(name), box, column ? QLatin1String(column) : QString())
            .setFont(body)
            .setCanGrow(true);
    };
    // The date is written out, for example "March 4, 2024".
    field(gh, "Field1", {720, 585, 3960, 360}, "Date")
        .setOutputFormat(QStringLiteral("mmmm d, yyyy"));
    // The recipient lines stand 315 apart. Each is as high as that step, not the 360 of the
    // letter's other fields, so a line that wraps lies above the next one and pushes it down
    // instead of printing over it; one line of text fits either height.
    constexpr int kRecipientStep = 315;
    field(gh, "txtFullName", {720, 1890, 5130, kRecipientStep}, "FullName");
    // Filled by the header format with the fax number or e-mail address; blank for other send
    // methods.
    field(gh, "txtEmailFax", {5850, 1890, 4230, 360}).setAlignment(TextAlign::Right);
    field(gh, "txtCompany", {720, 2205, 5130, kRecipientStep}, "Company");
    field(gh, "txtAddress1", {720, 2520, 5130, kRecipientStep}, "Address1");
    field(gh, "txtAddress2", {720, 2835, 5130, kRecipientStep});
    field(gh, "txtAddress3", {720, 3150, 5130, 360});
    field(gh, "txtSalutation", {720, 3825, 4950, 360});
    field(gh, "txtOpening", {720, 4455, 9360, 360});
    // The handlers run as each section is formatted, so per-letter state moves from header through
    // details to footer in the members.
    gh.onFormat = [this] { ReciepientHeader_Format(); };

    ReportSection &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 510);
    // One detail row per paragraph of the letter.
    field(det, "txtText", {720, 225, 9360, 270});
    det.onFormat = [this] { Detail_Format(); };

    ReportSection &gf =
        addSection(SectionKind::GroupFooter, QStringLiteral("ReciepientFooter"), 4560);
    // Each letter ends its page, so the next letter starts on a fresh sheet.
    gf.setNewPage(NewPage::After);
    field(gf, "txtClosing", {720, 225, 9360, 270});
    gf.addLabel(QStringLiteral("lblClosing"), {720, 720, 3690, 270}, QStringLiteral("Sincerely,"))
        .setFont(body);
    // The picture is read once here, so a changed SignaturePicture setting takes effect only for a
    // newly built report.
    const QImage signature = signaturePicture();
    gf.addImage(QStringLiteral("imgSignature"), signatureBox(signature), signature);
    int top = 2160;
    for (const char *name :
         {"lblName", "lblCompany", "lblPhone", "lblMobile", "lblEmail", "lblWeb"}) {
        gf.addLabel(QLatin1String(name), {720, top, 4590, 270}).setFont(body);
        top += 315;
    }
    gf.addLabel(QStringLiteral("lblAttachment"), {720, 4275, 9360, 270}).setFont(body);
    gf.onFormat = [this] { ReciepientFooter_Format(); };

    // Letters carry no page numbers: the footer is there, but never prints.
    ReportSection &pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 630);
    pf.setVisible(false);
    AddPageFooterControls(pf, kWidth);
    pf.onFormat = [this] { PageFooter_Format(); };

    addSection(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
}

QString rptCoverLetter::textOf(const char *name) const
{
    return control(QLatin1String(name)).text();
}

// Code -1 marks the standard letter; sequences 0 and 1 form the opening, 25 is the California
// paragraph and 30 the closing. Only the first matching row is used; a database error yields "".
QString rptCoverLetter::GetStandardParagraph(short n)
{
    try {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT Text FROM CoverLetters WHERE Code = -1 AND Sequence = ?"),
                gcnnMaster, adOpenStatic, adLockReadOnly, {Variant(n)});
        QString paragraph;
        if (!rs.EOF_())
            paragraph = rs.value(QStringLiteral("Text")).str();
        rs.Close();
        return paragraph;
    } catch (const VbError &) {
        return {};
    }
}

// An empty `find` leaves the text unchanged. Example: "the <JobTitle> role" with "Analyst" gives
// "the Analyst role"; a second "<JobTitle>" would stay.
QString rptCoverLetter::ReplaceText(const QString &text, const QString &find, const QString &with)
{
    const qsizetype at = find.isEmpty() ? -1 : text.indexOf(find, 0, Qt::CaseSensitive);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, find.size(), with);
    return result;
}

void rptCoverLetter::ActiveReport_ReportStart()
{
    // With nothing to report, the resume links and the sender block are not filled.
    if (NothingToReport(*this))
        return;

    const ReportServices &services = reportServices();
    // Each prefix is written even when its setting is empty, so the line then shows the label
    // alone.
    mstrResumeLinks[0] = QStringLiteral("Resume (PDF Format):  ") +
                         services.InstallationSetting(QStringLiteral("ResumePdfAddress"));
    mstrResumeLinks[1] = QStringLiteral("Resume (Word Format):  ") +
                         services.InstallationSetting(QStringLiteral("ResumeWordAddress"));

    // The sender block. Each line passes over its own failure, a missing row included.
    Recordset rs;
    // If the open fails, `rs` stays closed and every `column` call below throws error 3021, which
    // its own passOver absorbs.
    passOver([&] {
        rs.Open(QStringLiteral("SELECT * FROM UserInfo"), gcnnMaster, adOpenStatic, adLockReadOnly);
    });
    // Only the first UserInfo row is read.
    auto column = [&rs](const char *name) {
        if (rs.State() != adStateOpen || rs.EOF_())
            throw VbError(3021, errorText(3021), QStringLiteral("UserInfo"));
        return rs.value(QLatin1String(name)).str();
    };
    // A line whose value is empty stays empty, label and all.
    auto line = [&](const char *label, const char *prefix, const char *name) {
        passOver([&] {
            const QString value = column(name);
            control(QLatin1String(label))
                .setCaption(value.isEmpty() ? QString() : QLatin1String(prefix) + value);
        });
    };
    // The name must be set before the next step, which reads it back to make the capitalised
    // letterhead name.
    passOver([&] { control(QStringLiteral("lblName")).setCaption(column("UserName")); });
    passOver(
        [&] { control(QStringLiteral("lblNameHeader")).setCaption(textOf("lblName").toUpper()); });
    QString returnAddress;
    passOver([&] { returnAddress = column("UserAddress"); });
    // The separator is added regardless, so with both columns failing the return address reads " -
    // ".
    returnAddress += QStringLiteral(" - ");
    passOver([&] { returnAddress += column("UserCityStZip"); });
    control(QStringLiteral("lblReturnAddress")).setCaption(returnAddress);
    passOver([&] { control(QStringLiteral("lblCompany")).setCaption(column("Company")); });
    line("lblPhone", "Phone:  ", "Phone");
    line("lblMobile", "Mobile: ", "Mobile");
    line("lblEmail", "Email: ", "Email");
    line("lblWeb", "Web: ", "Web");
    passOver([&] { rs.Close(); });
}

void rptCoverLetter::ReciepientHeader_Format()
{
    const ReportDataControl &row = dataControl();
    auto text = [&row](const char *column) { return row.field(QLatin1String(column)).str(); };

    const Variant sendVia = row.field(QStringLiteral("SendViaID"));
    // A null or empty SendViaID becomes 0, which matches no send method in the footer. The methods
    // are 1 fax, 2 e-mail, 3 post and 4 web.
    mintSendVia = sendVia.isNull() || sendVia.isEmpty() ? short(0) : short(sendVia.toInt());
    mstrJobTitle = text("JobTitle");
    mstrState = text("State");

    const QString cityLine =
        text("City") + QStringLiteral(", ") + text("State") + QStringLiteral("  ") + text("Zip");
    // With a second address line the city line moves to the third line. Without one it moves up
    // and the third line is cleared, since the control still holds the previous letter's text.
    // Example city line: "Fresno, CA  93701".
    if (!text("Address2").isEmpty()) {
        control(QStringLiteral("txtAddress2")).setText(text("Address2"));
        control(QStringLiteral("txtAddress3")).setText(cityLine);
    } else {
        control(QStringLiteral("txtAddress2")).setText(cityLine);
        control(QStringLiteral("txtAddress3")).setText(QString());
    }

    QString emailFax;
    if (mintSendVia == 1)
        emailFax = QStringLiteral("FAX: ") + text("FaxNumber");
    else if (mintSendVia == 2)
        emailFax = QStringLiteral("E-Mail: ") + text("EMail");
    control(QStringLiteral("txtEmailFax")).setText(emailFax);

    control(QStringLiteral("txtSalutation"))
        .setText(QStringLiteral("Dear ") + text("Salutation") + QStringLiteral(":"));

    // The opening: paragraph 0, the job's source, the job title in place of the first
    // placeholder, then paragraph 1 as it stands.
    QString opening = GetStandardParagraph(0);
    // Makes sure a space separates paragraph 0 from the job source, for example "...advertised in"
    // + " " + "the Tribune" + ".  ".
    if (!opening.endsWith(QLatin1Char(' ')))
        opening += QLatin1Char(' ');
    opening += text("JobSource") + QStringLiteral(".  ");
    opening = ReplaceText(opening, QStringLiteral("<JobTitle>"), mstrJobTitle);
    control(QStringLiteral("txtOpening")).setText(opening + GetStandardParagraph(1));

    // Must be emptied here, before the details of this letter add to it, or the previous letter's
    // paragraphs would carry over.
    mstrLetterBody.clear();
}

void rptCoverLetter::Detail_Format()
{
    const ReportDataControl &row = dataControl();
    control(QStringLiteral("txtText")).setText(row.field(QStringLiteral("Text")).str());
    const Variant inCA = row.field(QStringLiteral("InCA"));
    // Each row overwrites the flag and the resume file, so the footer sees the last detail row's
    // values. A null or empty InCA counts as false.
    mblnInCA = !inCA.isNull() && !inCA.isEmpty() && inCA.toBool();
    // The paragraph is read back from the control, after its text is set, rather than from the
    // row.
    mstrLetterBody += textOf("txtText") + kParagraphBreak;
    const Variant resume = row.field(QStringLiteral("ResumeID"));
    // With no ResumeID the name is empty and ResumeFilePath returns the folder itself.
    const QString name =
        resume.isNull() || resume.isEmpty() ? QString() : GetResumeName(long(resume.toLong()));
    mstrResumeFile = ResumeFilePath(gstrResumeDir, name);
}

void rptCoverLetter::ReciepientFooter_Format()
{
    QString closing;
    // The California paragraph goes first when the last row was flagged or the state is exactly
    // "CA" (case-sensitive).
    if (mblnInCA || mstrState == QLatin1String("CA"))
        closing = GetStandardParagraph(25) + kParagraphBreak;
    closing += GetStandardParagraph(30);
    control(QStringLiteral("txtClosing")).setText(closing);

    ReportControl &attachment = control(QStringLiteral("lblAttachment"));
    // The caption is reset for every letter because the one control serves all letters.
    attachment.setCaption(QStringLiteral("Attachment:  Resume "));
    ReportControl &signature = control(QStringLiteral("imgSignature"));

    switch (mintSendVia) {
    case 1: // fax
        signature.setVisible(true);
        break;
    case 2: { // e-mail
        signature.setVisible(false);
        // Any resume not ending in "pdf" (any case), an empty one included, is described as Word
        // format.
        attachment.setCaption(attachment.caption() +
                              (mstrResumeFile.right(3).toUpper() == QLatin1String("PDF")
                                   ? QStringLiteral("in Adobe® PDF format")
                                   : QStringLiteral("in Microsoft® Word format")));
        const QString subject = mstrJobTitle + QStringLiteral(" Position");
        // The body has to be built now, while the controls still hold this letter.
        BuildEMailBody();
        // A printed letter goes out once the printer has taken it (whenPrinted); the fields hold
        // the next letter by then.
        whenPrinted([address = textOf("txtEmailFax"), subject, body = mstrEMailBody,
                     resume = mstrResumeFile, name = textOf("txtFullName"),
                     company = textOf("txtCompany")] {
            SendEMailWithAttachment(address, subject, body, resume, name, company);
        });
        break;
    }
    case 3: // post: the envelope follows the report
        signature.setVisible(false);
        break;
    case 4: // web
        signature.setVisible(false);
        attachment.setCaption(QString());
        // Every web letter writes the same file, so each write replaces the previous letter's text
        // before it is shown.
        whenPrinted([this, text = WebText()] {
            if (WriteWebTextFile(text))
                ShowTextFile(mstrWebTextFile);
        });
        break;
    // With no or an unknown send method, the signature keeps the visibility the previous letter
    // left it with.
    default:
        break;
    }
}

void rptCoverLetter::PageFooter_Format()
{
    FormatPageNumber(*this);
}

// Name and address lines appear only when not empty; the company line and the sender lines are
// kept even when empty. Blank entries make the blank lines between blocks.
void rptCoverLetter::BuildEMailBody()
{
    QStringList lines;
    auto addIfAny = [&lines](const QString &s) {
        if (!s.isEmpty())
            lines << s;
    };
    addIfAny(textOf("txtFullName"));
    lines << textOf("txtCompany");
    addIfAny(textOf("txtAddress1"));
    addIfAny(textOf("txtAddress2"));
    addIfAny(textOf("txtAddress3"));
    lines << QString();
    lines << textOf("txtSalutation") << QString();
    lines << textOf("txtOpening") << QString();
    // The list ends with an empty entry, so the join ends in a line break; one more break leaves a
    // blank line before the letter body.
    QString body = lines.join(vbCrLf) + vbCrLf + mstrLetterBody;
    lines.clear();
    lines << textOf("txtClosing") << QString();
    lines << textOf("lblClosing") << QString();
    for (const char *name :
         {"lblName", "lblCompany", "lblPhone", "lblMobile", "lblEmail", "lblWeb"})
        lines << textOf(name);
    lines << mstrResumeLinks[0] << mstrResumeLinks[1] << QString();
    lines << textOf("lblAttachment");
    // The closing block follows the body, which already ends with a blank line.
    mstrEMailBody = body + lines.join(vbCrLf) + vbCrLf;
}

// Differs from the e-mail text: no address lines, three blank lines in place of the signature, and
// no attachment line.
QString rptCoverLetter::WebText() const
{
    QStringList lines;
    if (!textOf("txtFullName").isEmpty())
        lines << textOf("txtFullName");
    lines << textOf("txtCompany") << QString();
    lines << textOf("txtSalutation") << QString();
    lines << textOf("txtOpening") << QString();
    lines << mstrLetterBody;
    lines << textOf("txtClosing") << QString();
    lines << QStringLiteral("Sincerely,") << QString() << QString() << QString();
    for (const char *name :
         {"lblName", "lblCompany", "lblPhone", "lblMobile", "lblEmail", "lblWeb"})
        lines << textOf(name);
    lines << mstrResumeLinks[0] << mstrResumeLinks[1];
    return lines.join(vbCrLf) + vbCrLf;
}

bool rptCoverLetter::WriteWebTextFile(const QString &text)
{
    // The file path is set before the write, so it names the file even when the write fails.
    mstrWebTextFile = gstrAppPath + QStringLiteral("tmpWebText.txt");
    QFile file(mstrWebTextFile);
    const QByteArray content = text.toUtf8();
    // A failed open, a short write or a failed flush all count as failure; the user sees the path
    // and the error text, and the caller shows no file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size() || !file.flush()) {
        gstrMsg = QStringLiteral("Unable to write the web text file ") +
                  QDir::toNativeSeparators(mstrWebTextFile) + vbCrLf + file.errorString();
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return false;
    }
    file.close();
    return true;
}

} // namespace zentrak
