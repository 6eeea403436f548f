#pragma once

// The report chooser: lists the catalogue's reports for the calling window (gstrReportForm),
// presets their date range on two month calendars and hands the pick to the report builder, to the
// preview, the printer or a PDF file. It stays open for the next report until Return.

#include "platform/forms/Form.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace zentrak {

class frmReports : public FormInstance<frmReports>
{
    Q_OBJECT
public:
    frmReports();

    // Builds the list for gstrReportForm; false when the catalogue lists nothing for it (the
    // window then returns).
    bool LoadReportList();
    void SetToolbars();
    // Shows or hides a calendar with its label; false for any other control.
    bool ShowCalendar(Control &calendar, bool show);
    // Checks the pick and the dates and hands them to the report builder.
    void ProcessReport();

    // The date-range presets of the picked report.
    void ResetCalendarDates();
    void SetCalendarDates(short code);
    // The calendar's date; no date (an invalid QDate) when the calendar holds none.
    QDate GetCalendarDate(Control &calendar) const;
    // Puts a calendar on a date; a null date leaves it without one.
    void SetCalendarDate(Control &calendar, const QDate &date);

    // The commands.
    void mnuView_Click();
    void mnuPrint_Click();
    void mnuPDF_Click();
    void mnuText_Click();
    void mnuReturn_Click();
    void cboReportNames_Click();

    // Per report number: [0] the date usage (0 none, 1 start, 2 end, 3 both), [1] the DateRange
    // code. Empty while the catalogue holds no report.
    std::vector<std::array<short, 2>> ReportSettings;
    short SelectedReport = 0;
    bool HasUserLevel = false;
    short LoadingReport = 0;
    QString LoadedForm;
    // Set when loading found no report for the calling window: ShowReportMenu unloads the window
    // instead of showing it.
    bool NoReports = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void setUpWindow();
    void runOutput(int output, const QString &status);
    void enableOutputs(bool enabled);
    void setWindowHeight(int twips);
    short settingOf(short report, int column) const;
};

} // namespace zentrak
