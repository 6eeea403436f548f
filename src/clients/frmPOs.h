#pragma once

// The purchase-order dialog: adds the one purchase order of a client and a number, in dollars or in
// hours, with its amount and description. The client window opens it modally, preset:
//
//   frmPOs &d = frmPOs::instance();
//   d.control("txtClientID").setText("7");
//   d.control("txtPONumber").setText("4500-12");
//   d.Show(true);      // returns when the dialog has closed; the caller reads the order itself
//
// The dialog reads and writes only the order of that client and number: its list holds that order
// or nothing, so Modify after a save changes the order just saved and never another, and New comes
// back to the preset client and number.

#include "framework/RecordWindow.h"
#include "platform/forms/Form.h"

#include <QString>

namespace zentrak {

class frmPOs : public FormInstance<frmPOs, RecordWindow>
{
public:
    frmPOs();

    // The amount label, prompt and format of the type (0 dollars, 1 hours).
    void SetAmountLabel(int type);
    // Rewrites the amount in the format of the type selected; text that is no number stays.
    void FormatAmount();
    // The type selected: 1 hours, else 0 dollars.
    int selectedType() const;

protected:
    void Form_Load() override;
    void activated() override;
    void setUpWindow() override;
    std::unique_ptr<Recordset> openTabRecordset(int tab) override;
    void copyRecordToFields(int tab, Recordset &rs) override;
    void recordDisplayed(int tab, bool shown) override;
    void newRecordDefaults(int tab) override;
    bool windowChecks(int tab) override;
    // The order with the stored figures of the client's projects that carry its number.
    void writeRow(int tab, Recordset &rs) override;
    void afterSave(int tab) override;
    Control *firstField(int tab) override;

private:
    void putPreset();

    QString m_clientID;
    QString m_number;
    bool m_started = false;
};

// The amount in the format of the type: dollars "$1,500.00", hours "1,500" or "12.5" (the hours
// keep their fraction).
QString formatOrderAmount(double amount, int type);
// Whether the text box can show the text whole: its maximum length cuts a longer text, and a figure
// shown cut would be stored other than the user sees it.
bool showsWhole(const Control &box, const QString &text);

} // namespace zentrak
