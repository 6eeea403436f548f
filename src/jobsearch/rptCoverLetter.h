#pragma once

// The cover letters (report 5): one letter per job application of the range, with the user's
// letterhead, the recipient, an opening made of the standard paragraphs and the job's source, the
// paragraphs of the application's letter type, a closing, the sender block and the attachment
// line. Each letter is delivered by its send method while it is formatted: a fax letter prints
// with the signature, an e-mail letter goes to the mail client with the resume attached, a web
// letter is written to a text file and shown for copying into a web form, and a letter by post gets
// its envelope after the report. A print hands the e-mail and web letters over only once the
// printer has taken the letters, and not at all when they do not print.

#include "platform/report/Report.h"

#include <QString>
#include <array>

namespace zentrak {

// The folder of the resume files (the INIFile row's ResumeDir), read by the job-application window
// when it loads; empty before that.
extern QString gstrResumeDir;

// The resume file of a folder and a file name: the folder (the program folder when empty) and the
// name joined with one separator, the name matched without regard to case when the folder holds
// it written otherwise.
QString ResumeFilePath(const QString &folder, const QString &fileName);

class rptCoverLetter : public Report
{
public:
    rptCoverLetter();

    // The paragraph of the standard letter (Code -1) with that sequence, or "".
    static QString GetStandardParagraph(short n);
    // The text with the first occurrence (case-sensitive) of `find` replaced.
    static QString ReplaceText(const QString &text, const QString &find, const QString &with);

    // What the last letter delivered, for a look after the run.
    QString emailBody() const { return mstrEMailBody; }
    QString webTextFile() const { return mstrWebTextFile; }

protected:
    void ActiveReport_ReportStart() override;

private:
    void buildLayout();
    void ReciepientHeader_Format();
    void Detail_Format();
    void ReciepientFooter_Format();
    void PageFooter_Format();
    void BuildEMailBody();
    // The letter as the web text file holds it.
    QString WebText() const;
    // Writes the web text file; false when it could not be written (the user has been told).
    bool WriteWebTextFile(const QString &text);
    QString textOf(const char *control) const;

    short mintSendVia = 0;
    QString mstrJobTitle;
    QString mstrState;
    QString mstrLetterBody;
    bool mblnInCA = false;
    QString mstrResumeFile;
    std::array<QString, 2> mstrResumeLinks;
    QString mstrEMailBody;
    QString mstrWebTextFile;
};

} // namespace zentrak
