#pragma once

#include "framework/RecordWindow.h"

#include <QDate>
#include <QString>

namespace zentrak {

// The weekly project comments: one free-text comment per project and week-ending Sunday, which the
// weekly time sheet with comments prints under the project's hours. A record window of one tab
// (slot 0, the slot of the main window's time log, since it opens beside the main window).
class frmComments : public FormInstance<frmComments, RecordWindow>
{
    Q_OBJECT
public:
    frmComments();

    // The first Sunday after the day: seven days on from a Sunday, the next day from a Saturday.
    static QDate firstSundayAfter(const QDate &day);

    // The projects of the list: every project, or only those open on the calendar's date (no end
    // date, or started on or before it and ending on or after it).
    void LoadProjectCombo(bool all);

    // While a comment is added, another Sunday lists the projects open on that Sunday.
    void CalEndDate_Click();
    void mnuAbout_Click();
    void mnuWeb_Click(int web);

protected:
    void Form_Load() override;

    void fillLists(int tab) override;
    void newRecordDefaults(int tab) override;
    void copyRecordToFields(int tab, Recordset &rs) override;
    bool windowChecks(int tab) override;
    void afterSave(int tab) override;
    Control *firstField(int tab) override;

private:
    static RecordWindowSpec windowSpec();
};

} // namespace zentrak
