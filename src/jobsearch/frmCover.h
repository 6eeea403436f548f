#pragma once

// The job-application window: one row of Cover1 per application, on two tabs over the one row set
// grsCover (newest date first, then company): "Job Information" with the addressee, the company and
// its address, the job, the letter type, the resume, the source and how the letter is sent, and
// "Response Information" with the response. Each tab writes only its own columns. The fields
// complete company, city and state from earlier applications, leaving Company fills the address
// from the newest application to that company, and a double click on the ZIP field looks up the
// ZIP+4 code.

#include "framework/RecordWindow.h"

#include <QString>

namespace zentrak {

class frmCover : public FormInstance<frmCover, RecordWindow>
{
    Q_OBJECT
public:
    frmCover();

    // --- Commands beyond the record cycle ---
    void mnuPrintSetup_Click();

    // --- Field handlers of their own ---
    void txtCompany_LostFocus();
    void txtFullName_LostFocus();
    void txtZIP_DblClick();

    // The salutation the full name gives ("Mr. John Smith": "Mr. Smith"), or `current` when the
    // name holds no period followed by a blank.
    static QString SalutationFromFullName(const QString &fullName, const QString &current);

protected:
    void Form_Load() override;
    void activated() override;
    void setUpWindow() override;
    void fillLists(int tab) override;
    void newRecordDefaults(int tab) override;
    void afterSave(int tab) override;
    void recordDisplayed(int tab, bool shown) override;
    Control *firstField(int tab) override;

private:
    void LoadComboBoxes();
    void wireOwnEvents();

    bool m_listsFilled = false;
    // The company text when the field got the focus: the look-up runs only for a changed name.
    QString m_companyOnFocus;
    // The full name when the field got the focus: only a changed name builds the salutation, so
    // one the user chose survives the focus passing through.
    QString m_fullNameOnFocus;
};

} // namespace zentrak
