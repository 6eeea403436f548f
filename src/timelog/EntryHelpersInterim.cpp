#include "timelog/EntryHelpersInterim.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "data/Recordset.h"
#include "forms/Form.h"
#include "forms/StatusBar.h"
#include "vb/Runtime.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

namespace zentrak::interim {

namespace {

// Moves the focus on as a Tab keystroke would.
void sendTab()
{
    // The synthetic Tab goes only to the widget that has focus, and sendEvent delivers it at once;
    // with nothing focused the key is simply dropped.
    if (QWidget *w = QApplication::focusWidget()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
    }
}

// Type-ahead state shared by every call of rtnComboKeyPress: the Timer reading of the last key,
// the prefix typed so far, and the list it belongs to, compared by address only.
struct ComboSearch
{
    double lastKey = 0.0;
    QString text;
    const Control *combo = nullptr;
};
ComboSearch g_search;

// The first item (from index 0) that begins with `prefix`, without regard to case; -1 for none.
int findPrefix(const Control &list, const QString &prefix)
{
    // Linear scan from index 0, so the first match wins: with items "Apple" and "apricot", the
    // prefix "AP" gives 0.
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

// Looks the control up by name; a window without that control yields nullptr, which every caller
// checks before use.
QAction *menuAction(Form &window, const char *name)
{
    Control *c = window.findControl(QLatin1String(name));
    return c ? c->as<QAction>() : nullptr;
}

} // namespace

void rtnTextKeyPress(int &keyAscii, Control &field)
{
    Q_UNUSED(field);
    // 13 is Enter. Zeroing keyAscii swallows it, so the field never sees it, and the Tab moves the
    // focus on instead.
    if (keyAscii == 13) {
        keyAscii = 0;
        sendTab();
    }
}

void rtnSelectAllText()
{
    try {
        Form *window = Form::activeForm();
        Control *c = Form::activeControl();
        // Nothing is selected while the window is hidden or when there is no active window or
        // control.
        if (!window || !c || !window->isVisible())
            return;
        c->setSelStart(0);
        // The selection length is the whole text in QChars, starting at 0.
        c->setSelLength(int(c->Text().size()));
    } catch (const std::exception &) {
    }
}

void rtnComboKeyPress(Control &combo, int &keyAscii)
{
    if (keyAscii == 13) {
        keyAscii = 0;
        sendTab();
        return;
    }
    // Control characters and codes above 127 return with keyAscii untouched, so unlike printable
    // keys they still reach the list.
    if (keyAscii < 32 || keyAscii > 127)
        return;
    const double now = Timer();
    const QChar typed(keyAscii);
    // A new prefix starts on another list, after a pause of a second or more, or when the clock
    // reads earlier than the last key. For example, 'c' at 10.0 and 'l' at 10.4 search "cl", while
    // 'a' at 11.5 restarts the search with "a".
    if (g_search.combo != &combo || now - g_search.lastKey >= 1.0 || now < g_search.lastKey) {
        g_search.text = typed;
        g_search.combo = &combo;
    } else {
        g_search.text += typed;
    }
    const int found = findPrefix(combo, g_search.text);
    // A locked list keeps its selection, but the key is still swallowed below.
    if (found >= 0 && !combo.Locked())
        combo.setListIndex(found);
    keyAscii = 0;
    // The time is stored even when nothing matched, so a quick next key extends the unmatched
    // prefix rather than starting over.
    g_search.lastKey = now;
}

void rtnTypeOMatic(Control &field, Control &list)
{
    // A call made while another is still running returns at once. The flag is cleared on both the
    // error path and the normal path.
    static bool running = false;
    if (running)
        return;
    running = true;
    try {
        const QString typed = field.Text();
        // Empty text searches nothing, and index -1 clears the list's selection.
        const int found = typed.isEmpty() ? -1 : findPrefix(list, typed);
        list.setListIndex(found);
        if (found >= 0) {
            // Example: the caret is at 2 after typing "ac" and the entry is "Acme Corp". The field
            // becomes "Acme Corp" with "me Corp" (start 2, length 7) selected, so the next key
            // replaces the completed tail. The case is taken from the list.
            const int start = field.SelStart();
            const QString entry = Trim(list.List(found));
            field.setText(entry);
            field.setSelStart(start);
            field.setSelLength(int(entry.size()) - start);
        }
    } catch (const VbError &e) {
        running = false;
        UnexpectedError(QStringLiteral("rtnTypeOMatic"), e);
    }
    running = false;
}

void LoadDistinctList(const QString &table, const QString &column, Control &list)
{
    try {
        // Pending UI events are processed before the query runs.
        DoEvents();
        QString name = column;
        // A bracketed column such as "[Meal Location]" is read back from the recordset under its
        // bare name.
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        Recordset rs;
        // The >= '!' test leaves out nulls and empty strings, and DISTINCT with ORDER BY gives
        // each value once, sorted.
        rs.Open(CleanSQL(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") +
                         table + QStringLiteral(" WHERE ") + column +
                         QStringLiteral(" >= '!' ORDER BY ") + column + QStringLiteral(";")),
                gcnnMaster, adOpenStatic, adLockReadOnly);
        // The list is cleared only after rows are known to exist, so an empty result keeps the old
        // items.
        if (rs.EOF_()) {
            rs.Close();
            return;
        }
        list.Clear();
        while (!rs.EOF_()) {
            list.AddItem(Trim(rs.value(name).str()));
            rs.MoveNext();
        }
        rs.Close();
    } catch (const VbError &) {
    }
}

int FillComboBox(Control &combo, const QString &sql, const QList<Variant> &params,
                 const QString &idColumn, const QString &textColumn, const QString &firstItem)
{
    try {
        // Each exit path, including the error path, puts the default pointer back.
        setHourglassPointer();
        DoEvents();
        combo.Clear();
        if (!firstItem.isEmpty()) {
            combo.AddItem(firstItem);
            // A first item beginning with '<' gets item data -1; any other first item gets 0.
            combo.setItemData(combo.NewIndex(), firstItem.startsWith(QLatin1Char('<')) ? -1 : 0);
        }
        Recordset rs;
        rs.Open(CleanSQL(sql), gcnnMaster, adOpenStatic, adLockReadOnly, params);
        // No rows returns -1, but the list has already been cleared and holds only the first item,
        // if one was given.
        if (rs.EOF_()) {
            rs.Close();
            setDefaultPointer();
            return -1;
        }
        while (!rs.EOF_()) {
            const QString text = Trim(rs.value(textColumn).str());
            // Rows whose text trims to empty add no item at all.
            if (!text.isEmpty()) {
                combo.AddItem(text);
                if (!idColumn.isEmpty()) {
                    try {
                        // The id is stored as a Long. A null or non-numeric id leaves that item
                        // without data; any other error is rethrown and ends the fill with -1.
                        combo.setItemData(combo.NewIndex(), CLng(rs.value(idColumn)));
                    } catch (const VbError &e) {
                        if (e.number != vberr::TypeMismatch && e.number != vberr::InvalidUseOfNull)
                            throw;
                    }
                }
            }
            rs.MoveNext();
        }
        rs.Close();
        setDefaultPointer();
        return 0;
    } catch (const VbError &) {
        setDefaultPointer();
        return -1;
    }
}

int SetComboElement(Control &combo, const Variant &value, int tab)
{
    // gintEditMode.at requires tab to be a valid index. The tab is held at viewing during the
    // selection change and restored on both paths.
    int &mode = gintEditMode.at(std::size_t(tab));
    const int saved = mode;
    mode = EditViewing;
    int result = 0;
    try {
        if (value.isNull()) {
            combo.setListIndex(-1);
        } else if (!IsNumeric(value) || value.isEmpty()) {
            combo.setListIndex(-1);
            result = -1;
        } else {
            const double wanted = CDbl(value);
            int found = -1;
            for (int i = 0; i < combo.ListCount(); ++i) {
                // Compared as doubles, so the value "12" matches an item whose data is 12. The
                // first such item wins.
                if (double(combo.ItemData(i)) == wanted) {
                    found = i;
                    break;
                }
            }
            combo.setListIndex(found);
            result = found >= 0 ? 0 : -1;
        }
    } catch (const VbError &e) {
        mode = saved;
        UnexpectedError(QStringLiteral("SetComboElement"), e);
    }
    mode = saved;
    return result;
}

Variant GetComboValue(Control &combo)
{
    try {
        const int i = combo.ListIndex();
        if (i < 0)
            return Variant();
        return Variant(combo.ItemData(i));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("GetComboValue"), e);
    }
}

void rtnFormSetup(Form &window, int size)
{
    // The caption joins the application title and the message title with " - ".
    window.setCaption(gstrAppTitle + QStringLiteral(" - ") + gstrMsgTitle);
    if (size == 1) {
        // Size code 1 fixes the window at 9630 by 7260; other codes keep its current size.
        window.setWidth(9630);
        window.setHeight(7260);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on the primary screen's available area, which excludes task bars.
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    if (StatusBar *bar = window.statusBar()) {
        bar->setPanelCount(5);
        bar->setPanelText(1, gstrDefaultStatus);
    }
    // Every stored bookmark is emptied on load.
    for (Variant &b : gvarBookmark)
        b = Variant();
    WriteLog(QStringLiteral("Form Loaded: ") + window.Name());

    const bool haveHelp = !gstrHelpFile.isEmpty();
    if (QAction *a = menuAction(window, "mnuContents")) {
        // Help Topics is relabelled and shown only when a help file is set. Index and Search are
        // only ever hidden here, never shown.
        if (haveHelp)
            a->setText(QStringLiteral("&Contents..."));
        a->setVisible(haveHelp);
    }
    for (const char *name : {"mnuIndex", "mnuSearchHelp"})
        if (QAction *a = menuAction(window, name); a && !haveHelp)
            a->setVisible(false);
    if (QAction *a = menuAction(window, "mnuD30"))
        a->setVisible(haveHelp);
    if (QAction *a = menuAction(window, "mnuWeb1")) {
        // Web1 needs both an address and a name to appear, while Web2 is always shown under its
        // name.
        const bool show = !gstrWeb1.isEmpty() && !gstrWeb1Name.isEmpty();
        if (show)
            a->setText(gstrWeb1Name + QStringLiteral(" on the Web"));
        a->setVisible(show);
    }
    if (QAction *a = menuAction(window, "mnuWeb2")) {
        a->setText(gstrWeb2Name + QStringLiteral(" on the Web"));
        a->setVisible(true);
    }
    if (QAction *a = menuAction(window, "mnuD31"))
        a->setVisible(true);
}

bool rtnShowDocumentsMenu(Form &window)
{
    // Looks for the program name plus ".PDF" in the application folder, regardless of case. When
    // it is missing, the menu is left as it is and false is returned.
    if (findFileNoCase(gstrAppPath, gstrExeName + QStringLiteral(".PDF")).isEmpty())
        return false;
    if (QAction *a = menuAction(window, "mnuDocuments"))
        a->setVisible(true);
    return true;
}

} // namespace zentrak::interim
