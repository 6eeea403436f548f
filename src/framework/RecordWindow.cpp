#include "framework/RecordWindow.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modFormControls.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/VbError.h"

#include <QSet>

namespace zentrak {

namespace {
std::function<Form &()> &mainWindowProvider()
{
    static std::function<Form &()> f;
    return f;
}
std::function<Connection &()> &masterDatabaseProvider()
{
    static std::function<Connection &()> f;
    return f;
}

bool hasRows(Recordset *rs)
{
    return rs && rs->RecordCount() > 0;
}

bool onRecord(Recordset *rs)
{
    return rs && !rs->BOF() && !rs->EOF_();
}
} // namespace

void RecordWindow::setMainWindow(std::function<Form &()> mainWindow)
{
    mainWindowProvider() = std::move(mainWindow);
}

void RecordWindow::setMasterDatabase(std::function<Connection &()> database)
{
    masterDatabaseProvider() = std::move(database);
}

RecordWindow::RecordWindow(const QString &name, RecordWindowSpec spec)
    : Form(name), m_spec(std::move(spec))
{}

RecordWindow::~RecordWindow() = default;

Recordset *RecordWindow::recordset(int tab) const
{
    return tab >= 0 && tab < int(m_recordsets.size()) ? m_recordsets[std::size_t(tab)].get()
                                                      : nullptr;
}

void RecordWindow::setRecordset(int tab, std::unique_ptr<Recordset> rs)
{
    m_recordsets.at(std::size_t(tab)) = std::move(rs);
}

Control &RecordWindow::fieldControl(const FieldBinding &b) const
{
    QString name;
    int index;
    splitControlName(b.control, name, index);
    return index >= 0 ? control(name, index) : control(name);
}

// --- 1. Load ---

void RecordWindow::Form_Load()
{
    try {
        setMousePointer(vbHourglass);
        gstrMsgTitle = m_spec.title;

        QList<ControlDef> table = m_spec.controls;
        auto has = [&](const QString &name) {
            for (const auto &d : table)
                if (d.name == name)
                    return true;
            return false;
        };
        if (!has(QStringLiteral("ImageList1")))
            table.prepend(
                ControlDef{QStringLiteral("ImageList1"), ControlKind::ImageList, QString()});
        if (!has(QStringLiteral("Toolbar1")))
            table.prepend(ControlDef{QStringLiteral("Toolbar1"), ControlKind::Toolbar, QString(), 0,
                                     0, 0, 630});
        if (!has(QStringLiteral("StatusBar1")))
            table.append(ControlDef{QStringLiteral("StatusBar1"), ControlKind::StatusBar, QString(),
                                    0, 0, 0, 375});
        buildControls(*this, table);
        if (!m_spec.menus.isEmpty())
            buildMenus(*this, m_spec.menus);
        if (m_spec.designWidth > 0)
            setWidth(m_spec.designWidth);
        if (m_spec.designHeight > 0)
            setHeight(m_spec.designHeight);
        wireCycle();

        LoadFieldsDisabled(*this);
        setUpWindow();
        Form &pictures = mainWindowProvider() ? mainWindowProvider()() : static_cast<Form &>(*this);
        SetToolbars(pictures, *this, m_spec.buttonSet, Variant(short(32)));
        for (int tab = 0; tab < m_spec.tabCount; ++tab)
            fillLists(tab);
        if (m_spec.loadRecordsOnLoad)
            LoadFields();
        setMousePointer(vbDefault);
        if (m_spec.hidesMainWindow && mainWindowProvider()) {
            Form &main = mainWindowProvider()();
            if (&main != this)
                main.Hide();
        }
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(".Form_Load"), e);
    }
}

void RecordWindow::Form_Activate()
{
    gstrMsgTitle = m_spec.title;
    rtnShowRecordPosition(*this, m_currentTab);
}

void RecordWindow::setUpWindow()
{
    setCaption(gstrAppTitle + QStringLiteral(" - ") + gstrMsgTitle);
    if (StatusBar *bar = statusBar()) {
        bar->setPanelCount(5);
        bar->setPanelText(1, gstrDefaultStatus);
    }
}

// --- 2, 12 and 13: the events of the fields, the toolbar, the tabs and the menus ---

void RecordWindow::markChanged()
{
    int mode = editModeSlot(m_currentTab);
    if (isVisible() && mode != EditViewing && mode != EditNoRecords)
        SetToolbarState(*this, true, m_currentTab);
}

void RecordWindow::wireCycle()
{
    QSet<QString> wired;
    for (const FieldBinding &b : m_spec.fields) {
        Control &c = fieldControl(b);
        if (wired.contains(c.Name()))
            continue;
        wired.insert(c.Name());
        const QString prompt = b.prompt;
        switch (c.kind()) {
        case ControlKind::TextBox:
            on(c.Name(), Event::Change, [this](EventArgs &) { markChanged(); });
            on(c.Name(), Event::GotFocus, [this, prompt](EventArgs &a) {
                if (isVisible()) {
                    a.control->setSelStart(0);
                    a.control->setSelLength(int(a.control->Text().size()));
                }
                rtnStatusMessage(this, prompt);
            });
            break;
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            on(c.Name(), Event::Click, [this](EventArgs &) { markChanged(); });
            on(c.Name(), Event::GotFocus,
               [this, prompt](EventArgs &) { rtnStatusMessage(this, prompt); });
            break;
        default:
            on(c.Name(), Event::GotFocus,
               [this, prompt](EventArgs &) { rtnStatusMessage(this, prompt); });
            break;
        }
        on(c.Name(), Event::KeyPress,
           [this](EventArgs &a) { fieldKeyPress(*a.control, a.keyAscii); });
    }

    on(QStringLiteral("Toolbar1"), Event::ButtonClick, [this](EventArgs &a) {
        if (!isVisible())
            return;
        const QString &key = a.key;
        if (key == QLatin1String("new"))
            cmdNew();
        else if (key == QLatin1String("modify"))
            cmdModify();
        else if (key == QLatin1String("save"))
            cmdSave();
        else if (key == QLatin1String("cancel"))
            cmdCancel();
        else if (key == QLatin1String("delete"))
            cmdDelete();
        else if (key == QLatin1String("movefirst"))
            RecordData(daFirst);
        else if (key == QLatin1String("moveprior"))
            RecordData(daPrior);
        else if (key == QLatin1String("movenext"))
            RecordData(daNext);
        else if (key == QLatin1String("movelast"))
            RecordData(daLast);
        else if (key == QLatin1String("return"))
            cmdReturn();
        else if (key == QLatin1String("exit"))
            exitCommand();
        else
            toolbarCommand(key);
    });

    if (!m_spec.tabControl.isEmpty())
        on(m_spec.tabControl, Event::Click, [this](EventArgs &a) { tabSwitched(a.previousTab); });

    auto menu = [this](const char *name, std::function<void()> command) {
        if (hasControl(QLatin1String(name)))
            on(QLatin1String(name), Event::Click, [command](EventArgs &) { command(); });
    };
    menu("mnuNew", [this] { cmdNew(); });
    menu("mnuModify", [this] { cmdModify(); });
    menu("mnuSave", [this] { cmdSave(); });
    menu("mnuCancel", [this] { cmdCancel(); });
    menu("mnuDelete", [this] { cmdDelete(); });
    menu("mnuReturn", [this] { cmdReturn(); });
    menu("mnuExit", [this] { exitCommand(); });
    menu("mnuPrint", [this] { toolbarCommand(QStringLiteral("print")); });
    menu("mnuFind", [this] { toolbarCommand(QStringLiteral("search")); });
    menu("mnusearch", [this] { toolbarCommand(QStringLiteral("search")); });
    menu("mnuFindNext", [this] { toolbarCommand(QStringLiteral("findnext")); });
    menu("mnuContents", [this] { toolbarCommand(QStringLiteral("help")); });
    if (hasControl(QStringLiteral("mnuNavigateRecord")))
        on(QStringLiteral("mnuNavigateRecord"), Event::Click,
           [this](EventArgs &a) { RecordData(a.index); });
}

void RecordWindow::tabSwitched(int previousTab)
{
    Control &tabs = control(m_spec.tabControl);
    const int selected = tabs.Tab();
    bool cancelEnabled = false;
    if (Control *c = findControl(QStringLiteral("mnuCancel")))
        cancelEnabled = c->Enabled();
    if (!rtnAllowTabSwitch(tabs, previousTab, m_spec.tabCount, gblnChangesPending || cancelEnabled,
                           [this](int t) { return editModeSlot(t); }))
        return;
    m_currentTab = selected;
    DisplayFields(selected);
    SetToolbarState(*this, false, selected);
    rtnShowRecordPosition(*this, selected);
}

// --- Loading and showing records ---

std::unique_ptr<Recordset> RecordWindow::openTabRecordset(int tab)
{
    if (tab >= m_spec.tabSources.size() || m_spec.tabSources[tab].isEmpty())
        return nullptr;
    if (!masterDatabaseProvider())
        throw VbError(91, QStringLiteral("Object variable or With block variable not set"),
                      QStringLiteral("gcnnMaster"));
    auto rs = std::make_unique<Recordset>();
    rs->Open(m_spec.tabSources[tab], masterDatabaseProvider()(), adOpenKeyset, adLockOptimistic);
    return rs;
}

void RecordWindow::LoadFields()
{
    try {
        for (int tab = 0; tab < m_spec.tabCount && tab < int(m_recordsets.size()); ++tab) {
            auto rs = openTabRecordset(tab);
            if (!rs)
                continue;
            setRecordset(tab, std::move(rs));
            DataControl(daLoad, recordset(tab), tab);
        }
        // Other tabs are shown when they are selected.
        DisplayFields(m_currentTab);
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(":LoadFields"), e);
    }
}

void RecordWindow::DisplayFields(int tab)
{
    try {
        ClearFormFields(*this, tab);
        gvarBookmark.at(std::size_t(tab)) = Variant();
        int &mode = editModeSlot(tab);
        if (mode == EditNoRecords) {
            if (m_spec.noRecordsBox)
                rtnNoRecordsMessage();
        } else {
            Recordset *rs = recordset(tab);
            if (!onRecord(rs)) {
                mode = EditNoRecords;
            } else {
                gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
                // Viewing before the copy: the fields' change handlers mark nothing.
                mode = EditViewing;
                copyRecordToFields(tab, *rs);
            }
        }
        EnableDisableFormFields(*this, false, tab, false);
    } catch (const VbError &e) {
        UnexpectedError(Name() + QStringLiteral(":DisplayFields"), e);
    }
}

void RecordWindow::copyRecordToFields(int tab, Recordset &rs)
{
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab)
            continue;
        Control &c = fieldControl(b);
        const Variant v = rs.value(b.column);
        switch (b.bind) {
        case Bind::Text:
        case Bind::NullableText:
        case Bind::Number:
        case Bind::DisplayOnly:
            c.setText(v.str());
            break;
        case Bind::Date:
            c.setText(v.isNull() || v.isEmpty()
                          ? QString()
                          : v.toQDate().toString(QStringLiteral("MM/dd/yyyy")));
            break;
        case Bind::Time:
            c.setText(v.isNull() || v.isEmpty() ? QString()
                                                : v.toQTime().toString(QStringLiteral("HH:mm")));
            break;
        case Bind::Check:
            c.setValue(Variant(short(!v.isNull() && !v.isEmpty() && v.toBool() ? 1 : 0)));
            break;
        case Bind::ItemData: {
            int found = -1;
            if (!v.isNull() && !v.isEmpty())
                for (int i = 0; i < c.ListCount(); ++i)
                    if (c.ItemData(i) == long(v.toLong())) {
                        found = i;
                        break;
                    }
            c.setListIndex(found);
            break;
        }
        }
    }
}

// --- Writing ---

bool RecordWindow::UpdateFields(int tab)
{
    Recordset *rs = recordset(tab);
    try {
        if (!rs)
            throw VbError(91, QStringLiteral("Object variable or With block variable not set"));
        if (editModeSlot(tab) == EditAdding)
            rs->AddNew();
        for (const FieldBinding &b : m_spec.fields) {
            if (b.tab != tab || b.bind == Bind::DisplayOnly)
                continue;
            Control &c = fieldControl(b);
            Variant value;
            const QString text =
                c.kind() == ControlKind::TextBox || c.kind() == ControlKind::ComboBox ? c.Text()
                                                                                      : QString();
            switch (b.bind) {
            case Bind::Text:
                value = Variant(text);
                break;
            case Bind::NullableText:
                value = text.isEmpty() ? Variant::null() : Variant(text);
                break;
            case Bind::Date:
            case Bind::Time:
                value =
                    text.trimmed().isEmpty() ? Variant::null() : Variant(Variant(text).toDate());
                break;
            case Bind::Number:
                value =
                    text.trimmed().isEmpty() ? Variant::null() : Variant(Variant(text).toDouble());
                break;
            case Bind::Check:
                value = Variant(c.Value().toInt() == 1);
                break;
            case Bind::ItemData:
                value = c.ListIndex() < 0 ? Variant::null() : Variant(c.ItemData(c.ListIndex()));
                break;
            case Bind::DisplayOnly:
                break;
            }
            rs->Fields(b.column).setValue(value);
        }
        rs->Update();
        return true;
    } catch (const VbError &e) {
        try {
            if (rs)
                rs->CancelUpdate();
        } catch (const VbError &) {
        }
        UnexpectedError(Name() + QStringLiteral(":UpdateFields"), e);
    }
}

void RecordWindow::afterSave(int tab)
{
    // The stored row is current; count again so the position shown is not stale.
    if (Recordset *rs = recordset(tab)) {
        try {
            glngRecordCount.at(std::size_t(tab)) = rs->RecordCount();
            long pos = rs->AbsolutePosition();
            if (pos > 0)
                glngRecordNumber.at(std::size_t(tab)) = pos;
        } catch (const VbError &) {
        }
    }
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

// --- The commands ---

Control *RecordWindow::firstField(int tab)
{
    for (const FieldBinding &b : m_spec.fields) {
        if (b.tab != tab || b.bind == Bind::DisplayOnly)
            continue;
        Control &c = fieldControl(b);
        try {
            bool editable = rtnCtlUsesEnabled(c) ? c.Enabled() : !c.Locked();
            if (editable && c.Visible())
                return &c;
        } catch (const VbError &) {
        }
    }
    return nullptr;
}

void RecordWindow::startEdit(int mode, bool clear)
{
    const int tab = m_currentTab;
    if (!rtnAbandonChanges(*this, tab, QString()))
        return;
    if (!clear && editModeSlot(tab) == EditNoRecords)
        return;
    if (clear) {
        ClearFormFields(*this, tab);
        fillLists(tab);
        newRecordDefaults(tab);
    }
    try {
        Recordset *rs = recordset(tab);
        gvarBookmark.at(std::size_t(tab)) = onRecord(rs) ? rs->Bookmark() : Variant();
    } catch (const VbError &) {
        gvarBookmark.at(std::size_t(tab)) = Variant();
    }
    editModeSlot(tab) = mode;
    EnableDisableFormFields(*this, true, tab, false);
    if (Control *first = firstField(tab)) {
        try {
            first->SetFocus();
        } catch (const VbError &) {
        }
    }
}

void RecordWindow::cmdNew()
{
    startEdit(EditAdding, true);
}

void RecordWindow::cmdModify()
{
    startEdit(EditModifying, false);
}

bool RecordWindow::cmdSave()
{
    const int tab = m_currentTab;
    const int mode = editModeSlot(tab);
    if (mode != EditModifying && mode != EditAdding)
        return false;
    if (!ValidFields(*this, tab))
        return false;
    if (!windowChecks(tab))
        return false;
    if (!UpdateFields(tab))
        return false;
    afterSave(tab);
    return true;
}

void RecordWindow::cmdCancel()
{
    const int tab = m_currentTab;
    if (!rtnAbandonChanges(*this, tab, QString()))
        return;
    Recordset *rs = recordset(tab);
    int &mode = editModeSlot(tab);
    if (mode == EditAdding && !gvarBookmark.at(std::size_t(tab)).isEmpty() && rs) {
        try {
            rs->setBookmark(gvarBookmark.at(std::size_t(tab)));
        } catch (const VbError &) {
        }
    }
    if (!hasRows(rs))
        mode = EditNoRecords;
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::cmdDelete()
{
    const int tab = m_currentTab;
    if (editModeSlot(tab) == EditNoRecords)
        return;
    rtnDeleteRecord(recordset(tab), tab, QString());
    DisplayFields(tab);
    rtnShowRecordPosition(*this, tab);
}

void RecordWindow::RecordData(int action)
{
    setMousePointer(vbDefault);
    const int tab = m_currentTab;
    if (!rtnAbandonChanges(*this, tab, QString()))
        return;
    const QString text = DataControl(action, recordset(tab), tab);
    if (!text.isEmpty())
        DisplayFields(tab);
    rtnStatusMessage(this, text);
}

bool RecordWindow::cmdReturn()
{
    if (!rtnAbandonChanges(*this, m_currentTab, QString()))
        return false;
    try {
        SetToolbarState(*this, false, 0);
    } catch (const std::exception &) {
    }
    try {
        if (mainWindowProvider()) {
            Form &main = mainWindowProvider()();
            if (&main != this)
                main.Show();
        }
    } catch (const std::exception &) {
    }
    setMousePointer(vbDefault);
    try {
        Unload();
    } catch (const std::exception &) {
    }
    return true;
}

// --- 11. The close box ---

void RecordWindow::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    if (mode == vbFormCode)
        return;
    switch (m_spec.closeAction) {
    case CloseAction::RunReturn:
        if (isVisible())
            cancel = !cmdReturn();
        break;
    case CloseAction::RunExit:
        cancel = !exitCommand();
        break;
    case CloseAction::JustClose:
        break;
    }
}

} // namespace zentrak
