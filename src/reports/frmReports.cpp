/*
 * Runs the report chooser for one report form. Form_Load builds the window, checks whether the
 * Reports table has a UserLevel column, sizes ReportSettings from the highest report number, and
 * then LoadReportList fills the combo box with the form's active reports, storing each report's
 * date-usage flags and date-range code. Choosing a report hides both calendars, resets their
 * dates, and shows the ones the report uses. A print, view, PDF or text command sets
 * gintReportOutput, checks the dates, puts them in gdteReportDates and calls PrintReports.
 * ShowReportMenu sets gstrReportForm before the window loads, because loading reads it.
 */
#include "reports/frmReports.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "framework/modSendEMail.h"
#include "logic/ReportPresets.h"
#include "logic/ReportServices.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Strings.h"
#include "reports/modPrintReports.h"
#include "reports/modReports.h"

#include <QCalendarWidget>
#include <QFont>
#include <QLabel>
#include <QPalette>

namespace zentrak {

namespace {

// Window sizes in twips: the design size, the short height that shows only the toolbar, report
// list and status bar, and the tall height that also shows the date-range frame.
constexpr int kDesignWidth = 6720;
constexpr int kDesignHeight = 5775;
constexpr int kHeightList = 2655;  // toolbar, report list and status bar
constexpr int kHeightDates = 6450; // with the date-range frame
constexpr long kBlue = 0xFF0000;
// The current user's level: nothing assigns a level, so every user is at level 0.
constexpr short kUserLevel = 0;
// The start date given to reports that use no date, so the range from this day through today takes
// in every record.
const QDate kNoDateStart(1900, 1, 1);
// A dynamic property that marks a calendar as holding no date, because a QCalendarWidget always
// has some selected date; GetCalendarDate returns an invalid QDate while the property is true.
const char *const kNoDatePropertyName = "zentrakNoDate";

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s'.
QString sqlText(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Null and empty values count as false, so a blank UseStartDate or UseEndDate column adds no flag.
bool yes(const Variant &v)
{
    return !v.isNull() && !v.isEmpty() && v.toBool();
}

QDate today()
{
    return reportServices().Today();
}

// The first day of the fiscal year that holds a date, from the master database's setting.
QDate fiscalYearStart(const QDate &date)
{
    // The setting comes back as text in MM/dd/yyyy form; a string that fails to parse raises
    // TypeMismatch, which the calendar routines catch and pass to UnexpectedError.
    const QString text = reportServices().GetFYStartDate(Variant(date));
    const QDate start = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!start.isValid())
        raiseError(vberr::TypeMismatch, QStringLiteral("GetFYStartDate"));
    return start;
}

// A step whose failure is passed over.
void skipErrors(const std::function<void()> &f)
{
    // Swallows only exceptions derived from std::exception; anything else thrown by the step still
    // propagates.
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

// A fixed-size dialog with a title bar, a system menu and a close box, but no minimise or maximise
// box.
frmReports::frmReports() : FormInstance(QStringLiteral("frmReports"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void frmReports::Form_Load()
{
    try {
        gstrMsgTitle = gstrAppTitle + QStringLiteral(" - Report Menu");
        setHourglassPointer();
        // The order matters: the controls and menus must exist before the toolbar links its
        // buttons to them, and the outputs stay disabled until a report is chosen.
        setUpWindow();
        SetToolbars();
        enableOutputs(false);

        // The user level column is optional.
        HasUserLevel = true;
        try {
            // A probe query whose recordset is never used; the only question is whether opening it
            // throws. Any error other than the two that mean an unknown name is rethrown to the
            // outer handler.
            gdbControlDB.OpenDaoRecordset(QStringLiteral("SELECT UserLevel FROM Reports"),
                                          dbOpenDynaset);
        } catch (const VbError &e) {
            // An unknown name: 3061 from a DAO-opened database, 3265 (no such column) otherwise.
            if (e.number != vberr::TooFewParameters && e.number != vberr::ItemNotInCollection)
                throw;
            HasUserLevel = false;
        }

        // ReportSettings gets MAX(ReportNumber)+1 pairs of {usage flags, date-range code}, so
        // report numbers 0 to MAX can index it; a maximum of 12 gives 13 pairs. A negative maximum
        // is clamped to one entry, and a null maximum leaves the vector as it was.
        std::unique_ptr<Recordset> rs = gdbControlDB.OpenDaoRecordset(
            QStringLiteral("SELECT MAX(ReportNumber) AS MaxReportNumber FROM Reports"),
            dbOpenDynaset);
        if (!rs->EOF_()) {
            const Variant max = rs->value(QStringLiteral("MaxReportNumber"));
            if (!max.isNull())
                ReportSettings.assign(std::size_t(std::max(0, max.toInt()) + 1), {0, 0});
        }
        rs->Close();

        // The response is -1 when a list was loaded and 0 when it was not.
        gintResponse = LoadReportList() ? -1 : 0;
        setDefaultPointer();
    } catch (const VbError &e) {
        // An ObjectClosed error ends loading without a message; any other error goes to
        // UnexpectedError.
        if (e.number == vberr::ObjectClosed)
            return;
        UnexpectedError(QStringLiteral("frmReports:Form_Load"), e);
    }
}

void frmReports::setUpWindow()
{
    // The frames stand inside the window's width, a few pixels in from either edge.
    static const QList<ControlDef> layout{
        {"Toolbar1", ControlKind::Toolbar, "", 0, 0, 0, 630},
        {"ImageList1", ControlKind::ImageList, "", 0, 0, 0, 0},
        {"imgCompanyLogo", ControlKind::Image, "", 2520, 0, 1545, 735},
        {"Frame2", ControlKind::Frame, "Report Selection", 60, 720, 6480, 900},
        {"Label1(6)", ControlKind::Label, "Select Report:", 120, 360, 1095, 255, "Frame2", 1},
        {"cboReportNames", ControlKind::ComboBox, "", 1320, 360, 5055, 315, "Frame2", 2},
        {"Frame1", ControlKind::Frame, "Report Data Date Range", 60, 1680, 6480, 3705},
        {"lblStartDate", ControlKind::Label, "Begin Report On", 360, 480, 1560, 225, "Frame1", 0,
         false},
        {"calStartDate", ControlKind::MonthView, "", 360, 840, 2700, 2370, "Frame1"},
        {"lblEndDate", ControlKind::Label, "Report on records through", 3600, 480, 2250, 195,
         "Frame1", 0, false},
        {"calEndDate", ControlKind::MonthView, "", 3600, 840, 2700, 2370, "Frame1"},
        {"StatusBar1", ControlKind::StatusBar, "", 0, 0, 0, 375},
    };
    static const QList<MenuDef> menus{
        {"mnuFile", "&File"},
        {"mnuPrint", "&Print Report", "mnuFile", true, "Ctrl+P"},
        {"mnuView", "&View Report", "mnuFile", true, "Ctrl+V"},
        {"mnuPDF", "Create PDF &File", "mnuFile", true, "Ctrl+F"},
        {"mnuText", "Create &Text File", "mnuFile", true, "Ctrl+T"},
        {"mnuD1", "-", "mnuFile"},
        {"mnuReturn", "&Return to Previous Form", "mnuFile", true, "Ctrl+R"},
        {"mnuHelp", "&Help"},
        {"mnuContents", "Help &Topics", "mnuHelp", true, "F1"},
        {"mnuIndex", "&Index...", "mnuHelp", false},
        {"mnuSearchHelp", "&Search...", "mnuHelp", false},
        {"mnuD30", "-", "mnuHelp", false},
        {"mnuSupport", "&Technical Support", "mnuHelp", false},
        {"mnuWeb1", "Web1", "mnuHelp"},
        {"mnuWeb2", "Web2", "mnuHelp"},
        {"mnuD31", "-", "mnuHelp"},
        {"mnuAbout", "&About Program", "mnuHelp"},
    };
    // The controls are built before the menus, and both before the captions, fonts and handlers
    // below look them up by name.
    buildControls(*this, layout);
    buildMenus(*this, menus);
    // Label1 with index 6 is an element of a control array, so every lookup passes the index.
    control(QStringLiteral("Label1"), 6).setCaption(QStringLiteral("Select Report:"));
    // Blue captions.
    for (QWidget *w : {control(QStringLiteral("lblStartDate")).widget(),
                       control(QStringLiteral("lblEndDate")).widget(),
                       control(QStringLiteral("Label1"), 6).widget()}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, colorFromVb(kBlue));
        w->setPalette(palette);
    }
    // The caption in the size the original's labels had; the day names as single letters.
    QFont small = control(QStringLiteral("Label1"), 6).widget()->font();
    small.setPointSizeF(8);
    control(QStringLiteral("Label1"), 6).widget()->setFont(small);
    if (auto *label = control(QStringLiteral("Label1"), 6).as<QLabel>())
        label->setWordWrap(false);
    control(QStringLiteral("Label1"), 6).Move(30, 360, 1185, 255);
    // The calendars' captions, the longest of which the presets write ("Report on Records
    // Through:"), in the same size and whole, over the calendar's width.
    for (const char *label : {"lblStartDate", "lblEndDate"}) {
        Control &caption = control(QLatin1String(label));
        caption.widget()->setFont(small);
        if (auto *l = caption.as<QLabel>())
            l->setWordWrap(false);
        caption.Move(caption.Left(), caption.Top(), 2700, 255);
    }
    // The calendars a little smaller still, so the seven columns fit their design width.
    QFont calendarFont = small;
    // Calendars use 7.5 points against the captions' 8.
    calendarFont.setPointSizeF(7.5);
    for (const char *calendar : {"calStartDate", "calEndDate"}) {
        auto *cal = control(QLatin1String(calendar)).as<QCalendarWidget>();
        cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        cal->setFont(calendarFont);
    }
    // The section captions sit in the frame's top line, set in from its left edge, so each names
    // the box below it; Qt's own style puts them above the box, flush with the window's edge.
    for (const char *frame : {"Frame1", "Frame2"})
        control(QLatin1String(frame))
            .widget()
            ->setStyleSheet(QStringLiteral(
                "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));
    control(QStringLiteral("cboReportNames"))
        .setToolTipText(QStringLiteral("Select a Report Name from List"));
    control(QStringLiteral("calStartDate")).setToolTipText(QStringLiteral("Report Start Date"));
    control(QStringLiteral("calEndDate")).setToolTipText(QStringLiteral("Report End Date"));

    // The common set-up at the design size: caption, centred, status bar, Help menu, log line.
    setWidth(kDesignWidth);
    setHeight(kDesignHeight);
    rtnFormSetup(*this, 0);

    // The commands.
    auto command = [this](const char *menu, void (frmReports::*handler)()) {
        on(QLatin1String(menu), Event::Click, [this, handler](EventArgs &) { (this->*handler)(); });
    };
    command("mnuPrint", &frmReports::mnuPrint_Click);
    command("mnuView", &frmReports::mnuView_Click);
    command("mnuPDF", &frmReports::mnuPDF_Click);
    command("mnuText", &frmReports::mnuText_Click);
    command("mnuReturn", &frmReports::mnuReturn_Click);
    command("cboReportNames", &frmReports::cboReportNames_Click);
    // The toolbar's button keys lead to the same handlers as the matching File menu items.
    on(QStringLiteral("Toolbar1"), Event::ButtonClick, [this](EventArgs &a) {
        if (a.key == QLatin1String("print"))
            mnuPrint_Click();
        else if (a.key == QLatin1String("view"))
            mnuView_Click();
        else if (a.key == QLatin1String("pdf"))
            mnuPDF_Click();
        else if (a.key == QLatin1String("text"))
            mnuText_Click();
        else if (a.key == QLatin1String("return"))
            mnuReturn_Click();
    });
    on(QStringLiteral("mnuWeb1"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb1, this); });
    on(QStringLiteral("mnuWeb2"), Event::Click,
       [this](EventArgs &) { rtnShellExecute(gstrWeb2, this); });
    on(QStringLiteral("mnuAbout"), Event::Click,
       [](EventArgs &) { frmAbout::instance().Show(true); });
    on(QStringLiteral("mnuSupport"), Event::Click, [](EventArgs &) {
        gintResponse = short(SendSupportEMail(QString(), QString(), QString()));
    });
    // Key presses in the report list go to rtnComboKeyPress with the typed character.
    on(QStringLiteral("cboReportNames"), Event::KeyPress, [](EventArgs &a) {
        if (a.control)
            rtnComboKeyPress(*a.control, a.keyAscii);
    });
    const struct
    {
        const char *control;
        const char *prompt;
    } prompts[] = {{"cboReportNames", "Select a Report Name"},
                   {"calStartDate", "Select a Report Start Date"},
                   {"calEndDate", "Select a Report Ending Date"}};
    // Each control shows its prompt in the status bar when it gets focus.
    for (const auto &p : prompts) {
        const QString prompt = QLatin1String(p.prompt);
        on(QLatin1String(p.control), Event::GotFocus,
           [this, prompt](EventArgs &) { rtnStatusMessage(this, prompt); });
    }
}

void frmReports::SetToolbars()
{
    try {
        // The image list is 32 by 32 and is cleared before the five pictures are added, in the
        // same order as the buttons that use images 1 to 5.
        auto *images = control(QStringLiteral("ImageList1")).as<ImageList>();
        images->ImageWidth = 32;
        images->ImageHeight = 32;
        images->clear();
        for (int picture : {4, 5, 22, 23, 12})
            images->add(toolbarPicture(picture));
        Toolbar *bar = toolbar();
        bar->setImageList(images);
        const struct
        {
            const char *key;
            int image;
            const char *tip;
            const char *menu;
        } buttons[] = {{"", 0, "", ""},
                       {"", 0, "", ""},
                       {"print", 1, "Print Report", "mnuPrint"},
                       {"view", 2, "View Report", "mnuView"},
                       {"pdf", 3, "Create PDF File", "mnuPDF"},
                       {"text", 4, "Create Text File", "mnuText"},
                       {"", 0, "", ""},
                       {"return", 5, "Return", "mnuReturn"}};
        for (const auto &b : buttons) {
            if (!*b.key) {
                bar->addButton(QString(), tbrSeparator);
                continue;
            }
            bar->addButton(QLatin1String(b.key), tbrDefault, b.image);
            bar->setButtonToolTip(QLatin1String(b.key), QLatin1String(b.tip));
            bar->button(QLatin1String(b.key)).description = QLatin1String(b.tip);
            control(QLatin1String(b.menu)).setVisible(true);
        }
        bar->Wrappable = false;
        bar->AllowCustomize = false;
    } catch (const VbError &e) {
        // PropertyNotSupported ends the setup quietly, leaving the toolbar partly built; any other
        // error goes to UnexpectedError.
        if (e.number == vberr::PropertyNotSupported)
            return;
        UnexpectedError(QStringLiteral("SetToolbars"), e);
    }
}

void frmReports::enableOutputs(bool enabled)
{
    // Keeps each output's menu item and toolbar button enabled or disabled together.
    const struct
    {
        const char *menu;
        const char *key;
    } outputs[] = {
        {"mnuPrint", "print"}, {"mnuView", "view"}, {"mnuPDF", "pdf"}, {"mnuText", "text"}};
    for (const auto &o : outputs) {
        control(QLatin1String(o.menu)).setEnabled(enabled);
        toolbar()->setButtonEnabled(QLatin1String(o.key), enabled);
    }
}

bool frmReports::LoadReportList()
{
    try {
        // The form is recorded before the query, so Form_Activate reloads only when a different
        // form asks for the menu.
        LoadedForm = gstrReportForm;
        QString sql = QStringLiteral("SELECT * FROM Reports WHERE ReportForm = ") +
                      sqlText(gstrReportForm) + QStringLiteral(" AND IsActive = True");
        // kUserLevel is 0, so where the UserLevel column exists only reports at level 0 or below
        // are listed.
        if (HasUserLevel)
            sql += QStringLiteral(" AND UserLevel <= ") + QString::number(kUserLevel);
        sql += QStringLiteral(" ORDER BY ReportName");
        std::unique_ptr<Recordset> rs = gdbControlDB.OpenDaoRecordset(sql, dbOpenDynaset);

        Control &list = control(QStringLiteral("cboReportNames"));
        list.Clear();
        // An empty result shows a message. While the window is still loading it only sets
        // NoReports, and ShowReportMenu then unloads it; otherwise the window closes at once.
        if (rs->EOF_()) {
            gstrMsg = QStringLiteral("There are no reports associated with this form");
            gintResponse = MsgBox(gstrMsg, vbInformation, gstrMsgTitle);
            rs->Close();
            if (isLoading())
                NoReports = true; // the caller unloads the window once loading is over
            else
                mnuReturn_Click();
            return false;
        }
        // The row count includes rows without a name, but those rows are skipped and never reach
        // the list.
        int rows = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            ++rows;
            const QString name = rs->value(QStringLiteral("ReportName")).str();
            if (name.isEmpty())
                continue;
            const short number = short(rs->value(QStringLiteral("ReportNumber")).toInt());
            list.AddItem(name);
            list.setItemData(list.NewIndex(), number);
            LoadingReport = number;
            // at() throws out_of_range for a report number above the maximum Form_Load found, and
            // that is caught below. The usage flags start at 0 and add UsesStartDate and/or
            // UsesEndDate, the values cboReportNames_Click switches on.
            std::array<short, 2> &settings = ReportSettings.at(std::size_t(number));
            settings[0] = 0;
            settings[1] = short(rs->value(QStringLiteral("DateRange")).toInt());
            if (yes(rs->value(QStringLiteral("UseStartDate"))))
                settings[0] += UsesStartDate;
            if (yes(rs->value(QStringLiteral("UseEndDate"))))
                settings[0] += UsesEndDate;
        }
        // A single listed report is selected at once. Otherwise the window shrinks to the list
        // until a report is chosen, which also happens when the only row had no name.
        if (rows == 1 && list.ListCount() > 0)
            list.setListIndex(0);
        else
            setWindowHeight(kHeightList);
        rs->Close();
        return true;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmReports:Form_Activate"), e);
    } catch (const std::out_of_range &e) {
        UnexpectedError(QStringLiteral("frmReports:Form_Activate"),
                        VbError(vberr::SubscriptOutOfRange, errorText(vberr::SubscriptOutOfRange)));
    }
}

void frmReports::Form_Activate()
{
    // Reloads only when the window is activated for a different report form than the one last
    // loaded.
    if (LoadedForm != gstrReportForm)
        gintResponse = LoadReportList() ? -1 : 0;
}

void frmReports::setWindowHeight(int twips)
{
    setHeight(twips);
    // The window's frame and menu bar take less room than the original's, so the date-range frame
    // would peek above the status bar of the short window.
    control(QStringLiteral("Frame1")).setVisible(twips > kHeightList);
}

// Column 0 holds the usage flags and column 1 the date-range code; at() throws out_of_range for a
// report number outside ReportSettings.
short frmReports::settingOf(short report, int column) const
{
    return ReportSettings.at(std::size_t(report))[std::size_t(column)];
}

void frmReports::cboReportNames_Click()
{
    Control &list = control(QStringLiteral("cboReportNames"));
    Control &start = control(QStringLiteral("calStartDate"));
    Control &end = control(QStringLiteral("calEndDate"));
    // Each step runs separately through skipErrors, so a failed step does not stop the ones after
    // it. If the settings lookup fails, usage stays 0 and falls through to the switch with that
    // value.
    skipErrors([&] { SelectedReport = short(list.ItemData(list.ListIndex())); });
    skipErrors([&] {
        if (SelectedReport >= 0)
            enableOutputs(true);
    });
    skipErrors([&] {
        start.setVisible(false);
        end.setVisible(false);
        control(QStringLiteral("lblStartDate")).setVisible(false);
        control(QStringLiteral("lblEndDate")).setVisible(false);
    });
    short usage = 0;
    skipErrors([&] { usage = settingOf(SelectedReport, 0); });
    // The dates are reset before the switch. For a no-date report the switch then overrides them
    // with 1900-01-01 through today.
    skipErrors([&] { ResetCalendarDates(); });
    switch (usage) {
    case UsesNoDate:
        skipErrors([&] { setWindowHeight(kHeightList); });
        skipErrors([&] {
            ShowCalendar(start, false);
            ShowCalendar(end, false);
        });
        skipErrors([&] { SetCalendarDate(start, kNoDateStart); });
        skipErrors([&] { SetCalendarDate(end, today()); });
        break;
    case UsesStartDate:
    case UsesEndDate:
    case UsesBothDates:
        // The range code presets the captions and dates. The start calendar shows for every case
        // except end-only, and the end calendar for every case except start-only, so UsesStartDate
        // shows only the start calendar.
        skipErrors([&] { SetCalendarDates(settingOf(SelectedReport, 1)); });
        if (usage != UsesEndDate)
            skipErrors([&] { ShowCalendar(start, true); });
        if (usage != UsesStartDate)
            skipErrors([&] { ShowCalendar(end, true); });
        skipErrors([&] { setWindowHeight(kHeightDates); });
        break;
    default:
        break;
    }
}

// Returns false, changing nothing, for a control that is neither calendar. The tab stop follows
// visibility, so a hidden calendar cannot take focus.
bool frmReports::ShowCalendar(Control &calendar, bool show)
{
    const char *label = nullptr;
    if (calendar.Name() == QLatin1String("calStartDate"))
        label = "lblStartDate";
    else if (calendar.Name() == QLatin1String("calEndDate"))
        label = "lblEndDate";
    else
        return false;
    calendar.setVisible(show);
    calendar.setTabStop(show);
    control(QLatin1String(label)).setVisible(show);
    return true;
}

QDate frmReports::GetCalendarDate(Control &calendar) const
{
    // Returns an invalid date for a control that is not a calendar widget or for a calendar marked
    // as holding no date.
    auto *widget = calendar.as<QCalendarWidget>();
    if (!widget || widget->property(kNoDatePropertyName).toBool())
        return QDate();
    return widget->selectedDate();
}

void frmReports::SetCalendarDate(Control &calendar, const QDate &date)
{
    auto *widget = calendar.as<QCalendarWidget>();
    if (!widget)
        raiseError(vberr::PropertyNotSupported, calendar.Name());
    // An invalid date marks the calendar empty and leaves its visible selection untouched; a valid
    // date clears the mark and selects that day.
    widget->setProperty(kNoDatePropertyName, !date.isValid());
    if (date.isValid())
        widget->setSelectedDate(date);
}

void frmReports::ResetCalendarDates()
{
    try {
        const short code = settingOf(SelectedReport, 1);
        const short usage = settingOf(SelectedReport, 0);
        Control &start = control(QStringLiteral("calStartDate"));
        Control &end = control(QStringLiteral("calEndDate"));
        // resetRange receives the range code, the usage flags, the calendars' current dates, today
        // and the fiscal-year lookup. Only an end whose fitted date differs is written back, so
        // the other calendar keeps its state.
        const CalendarRange shown{GetCalendarDate(start), GetCalendarDate(end)};
        const CalendarRange fitted = resetRange(code, usage, shown, today(), fiscalYearStart);
        if (fitted.start != shown.start)
            SetCalendarDate(start, fitted.start);
        if (fitted.end != shown.end)
            SetCalendarDate(end, fitted.end);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmReports:ResetCalendarDates"), e);
    }
}

void frmReports::SetCalendarDates(short code)
{
    try {
        const short usage = settingOf(SelectedReport, 0);
        QString startCaption = control(QStringLiteral("lblStartDate")).Caption();
        QString endCaption = control(QStringLiteral("lblEndDate")).Caption();
        // presetCaptions edits the two captions in place, and they are applied only when it
        // returns true. An empty presetRange leaves both calendars as they are.
        if (presetCaptions(code, usage, startCaption, endCaption)) {
            control(QStringLiteral("lblStartDate")).setCaption(startCaption);
            control(QStringLiteral("lblEndDate")).setCaption(endCaption);
        }
        const auto range = presetRange(code, today(), fiscalYearStart);
        if (range) {
            SetCalendarDate(control(QStringLiteral("calStartDate")), range->start);
            SetCalendarDate(control(QStringLiteral("calEndDate")), range->end);
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("frmReports:SetCalendarDates"), e);
    }
}

void frmReports::ProcessReport()
{
    Control &list = control(QStringLiteral("cboReportNames"));
    // Without a selected report, nothing runs and focus returns to the list.
    if (list.ListIndex() < 0) {
        gstrMsg = QStringLiteral("You must Select a report");
        gintResponse = MsgBox(gstrMsg, vbExclamation, gstrMsgTitle);
        skipErrors([&] { list.SetFocus(); });
        return;
    }
    const short report = short(list.ItemData(list.ListIndex()));
    Control &start = control(QStringLiteral("calStartDate"));
    Control &end = control(QStringLiteral("calEndDate"));
    short usage = 0;
    skipErrors([&] { usage = settingOf(report, 0); });
    // Whenever a report uses any date, both calendars must hold one, including a hidden calendar.
    // The first empty one is named and focused, and nothing is printed.
    if (usage != 0) {
        const struct
        {
            Control &calendar;
            const char *message;
        } checks[] = {{start, "A Start Date is Required"}, {end, "An End Date is Required"}};
        for (const auto &c : checks) {
            if (GetCalendarDate(c.calendar).isValid())
                continue;
            gstrMsg = QLatin1String(c.message);
            gintResponse = MsgBox(gstrMsg, vbExclamation, gstrMsgTitle);
            skipErrors([&] { c.calendar.SetFocus(); });
            return;
        }
    }
    // PrintReports gets only the report number and the list text; the date range reaches it
    // through gdteReportDates[0] and [1].
    gdteReportDates[0] = toVbDate(GetCalendarDate(start));
    gdteReportDates[1] = toVbDate(GetCalendarDate(end));
    PrintReports(report, list.Text());
    setDefaultPointer();
}

void frmReports::runOutput(int output, const QString &status)
{
    // The output code is 2 for view, 3 for print, 4 for PDF and 5 for text file, as set by the
    // four handlers below.
    gintReportOutput = output;
    rtnStatusMessage(this, status);
    bool givenUp = false;
    // Only EventAbandoned is caught here; other exceptions pass on, leaving the status text set
    // and no message shown.
    try {
        ProcessReport();
    } catch (const EventAbandoned &) {
        // A step of the report met a lost connection where it could not go on, and the user has
        // connected again since: the report was not made, and the user is told so.
        givenUp = true;
        setDefaultPointer();
    }
    rtnStatusMessage(this, QString());
    if (givenUp) {
        gstrMsg = QStringLiteral("The report was not made: the connection to the database was "
                                 "lost while it was being made.") +
                  vbCrLf + QStringLiteral("Choose it again to make it.");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
    }
}

void frmReports::mnuView_Click()
{
    runOutput(2, QStringLiteral("Displaying"));
}

void frmReports::mnuPrint_Click()
{
    runOutput(3, QStringLiteral("Printing"));
}

void frmReports::mnuPDF_Click()
{
    // The status names the file after the executable in capitals, so an executable named zentrak
    // shows ZENTRAK.PDF.
    runOutput(4, QStringLiteral("Creating PDF File ") + gstrExeName.toUpper() +
                     QStringLiteral(".PDF"));
}

void frmReports::mnuText_Click()
{
    runOutput(5, QStringLiteral("Creating Text File ") + gstrExeName.toUpper() +
                     QStringLiteral(".TXT"));
}

void frmReports::mnuReturn_Click()
{
    setDefaultPointer();
    Unload();
}

// The chooser's opening from the Print commands (declared with the report module's routines; it
// lives here, apart from the report engine's types).
bool ShowReportMenu(const QString &formName)
{
    for (;;) {
        try {
            // The form name is set before instance() is called, because loading the window runs
            // LoadReportList, which reads gstrReportForm.
            gstrReportForm = formName;
            frmReports &chooser = frmReports::instance();
            if (chooser.NoReports) {
                // The chooser has said so already; it goes without being shown.
                chooser.Unload();
                return false;
            }
            // Returns true once the window is shown.
            chooser.Show(true);
            return true;
        } catch (const VbError &) {
            // On a VbError, DebugBreak decides whether to try the whole opening again; otherwise
            // the menu is not shown and false is returned.
            if (DebugBreak())
                continue;
            return false;
        }
    }
}

} // namespace zentrak
