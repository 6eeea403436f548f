#pragma once

// The program folder with its shipped master database open, the service doubles, a printer that
// writes PDF files, every document of the printer object kept, and helpers to enter job
// applications and the user's sender details.

#include "platform/forms/TextViewer.h"
#include "platform/report/DisplayList.h"
#include "platform/report/ReportOutput.h"
#include "platform/vb/Variant.h"
#include "support/Pdf.h"
#include "support/ProgramFolder.h"
#include "support/ServiceDoubles.h"
#include "support/report/ReportSupport.h"

#include <QDate>
#include <QMap>
#include <QPrinter>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zentrak {
class Report;
class rptCoverLetter;
} // namespace zentrak

namespace zentrak::test {

// A job application as the job window stores it: empty text for empty fields, Null for no choice.
struct Application
{
    QDate date;
    QString company;
    QString fullName = {};
    QString address1 = {};
    QString address2 = {};
    QString city = {};
    QString state = {};
    QString zip = {};
    QString jobTitle = {};
    long sendVia = 0;   // 0 leaves it Null
    long mergeFile = 0; // 0 leaves it Null; -1 is "<none>"
    long jobSource = 0; // 0 leaves it Null
    long resumeID = 0;  // 0 leaves it Null
    QString salutation = {};
    QString email = {};
    QString fax = {};
    bool inCA = false;
    bool closed = false;
    QString memo = {};
    QString phone = {};
    QString extension = {};
    QDate responseDate = {};
};

class JobSearchTest : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the application; returns its row key.
    long addApplication(const Application &a);
    // Sets columns of the one UserInfo row.
    void setUser(const QMap<QString, Variant> &values);
    void execute(const QString &sql, const QList<Variant> &params = {});
    // The cover letters of the range, run as the report builder runs them, without output.
    std::unique_ptr<rptCoverLetter> runLetters(const QDate &from, const QDate &to);
    // The envelopes of the range, each as it went to the printer.
    void printEnvelopes(const QDate &from, const QDate &to);
    static bool endsProgram(const std::function<void()> &f);

    ServiceDoubles services;
    RecordingTextViewer viewer;
    std::unique_ptr<PdfPrinter> printer;
    std::vector<DisplayList> documents;
    // Installation settings the test sets; the others are the shipped ones.
    QMap<QString, QString> settings;
};

// The PNG of the first page of a PDF at `dpi`, written beside it; and of another page.
QString renderFirstPage(const QString &pdf, int dpi);
QString renderPage(const QString &pdf, int dpi, int page);

} // namespace zentrak::test
