#include "platform/forms/StatusBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

#if QT_CONFIG(xcb)
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
// The extension's header names a structure member after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#endif

namespace zentrak {

// Keeps the indicator panels of every status bar in step with the lock keys. The state is read
// when a window of the program becomes active (the user may have pressed a lock key in another
// program) and after a lock key is pressed or released here; in between, a status bar that is
// set up takes the last state read, so opening a window costs no call to the windowing system.
class LockKeyWatcher : public QObject
{
public:
    static LockKeyWatcher &instance()
    {
        if (!s_watcher) {
            QCoreApplication *app = QCoreApplication::instance();
            s_watcher = new LockKeyWatcher(app);
            if (app)
                app->installEventFilter(s_watcher);
        }
        return *s_watcher;
    }
    static LockKeyWatcher *existing() { return s_watcher; }

    static LockKeyReader &reader()
    {
        static LockKeyReader r;
        return r;
    }

    void add(StatusBar *bar)
    {
        if (!m_bars.contains(bar))
            m_bars.append(bar);
    }
    void remove(StatusBar *bar) { m_bars.removeAll(bar); }

    const LockKeyState &state()
    {
        if (!m_read)
            read();
        return m_state;
    }

    void refresh()
    {
        m_pending = false;
        read();
        for (StatusBar *bar : std::as_const(m_bars))
            bar->showLockKeys(m_state);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
                scheduleRefresh();
            break;
        }
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                scheduleRefresh();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit LockKeyWatcher(QObject *parent) : QObject(parent) {}
    ~LockKeyWatcher() override
    {
        if (s_watcher == this)
            s_watcher = nullptr;
    }

    void read()
    {
        const LockKeyReader &r = reader();
        m_state = r ? r() : StatusBar::keyboardLockKeys();
        m_read = true;
    }

    // One key event reaches every widget it propagates through, and one activation every window
    // of the program: the state is read once, when they have all been seen.
    void scheduleRefresh()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }

    static inline LockKeyWatcher *s_watcher = nullptr;
    QList<StatusBar *> m_bars;
    LockKeyState m_state;
    bool m_read = false;
    bool m_pending = false;
};

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setPanelCount(1);
}

StatusBar::~StatusBar()
{
    if (LockKeyWatcher *watcher = LockKeyWatcher::existing())
        watcher->remove(this);
}

void StatusBar::setPanelCount(int count)
{
    while (m_panels.size() < count) {
        auto *l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // A pixel between the frame and the text, as the system's panels keep: the narrow panels
        // (the date's, the time's) were sized for their text with no more room than that.
        l->setIndent(1);
        if (m_panels.isEmpty()) {
            addWidget(l, 1);
            // The room for the prompt is known once the panel has its width.
            l->installEventFilter(this);
        } else {
            addPermanentWidget(l);
        }
        m_panels.append(l);
        m_lockKeys.append(LockKey::None);
    }
    while (m_panels.size() > count) {
        QLabel *l = m_panels.takeLast();
        m_lockKeys.removeLast();
        removeWidget(l);
        delete l;
    }
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    if (panel < 1 || panel > m_panels.size())
        return;
    QLabel *l = m_panels[panel - 1];
    if (panel == 1) {
        m_firstText = text;
        fitFirstPanel();
        return;
    }
    l->setText(text);
    // A panel of fixed width after the first (the lock keys', the date's, the time's) grows to
    // hold its whole text: the widths were made for a narrower font than this system's. The
    // first panel's text is a prompt of any length; it stays as wide as the window leaves it.
    if (panel > 1 && l->minimumWidth() == l->maximumWidth() && l->maximumWidth() > 0) {
        const QFontMetrics fm(l->font());
        const int needed = fm.horizontalAdvance(text) + 2 * (l->frameWidth() + l->indent());
        if (needed > l->maximumWidth())
            l->setFixedWidth(needed);
    }
}

QString StatusBar::panelText(int panel) const
{
    if (panel == 1 && !m_panels.isEmpty())
        return m_firstText;
    if (panel >= 1 && panel <= m_panels.size())
        return m_panels[panel - 1]->text();
    return {};
}

void StatusBar::fitFirstPanel()
{
    if (m_panels.isEmpty() || m_fitting)
        return;
    m_fitting = true;
    QLabel *l = m_panels.first();
    QFont font = this->font();
    QString shown = m_firstText;
    // Only a panel of fixed width is short of room; one that stretches takes what it needs.
    const int width = l->minimumWidth() == l->maximumWidth() ? l->maximumWidth() : 0;
    // The text runs from the indent to the frame, as the label draws it.
    const int room = width - (l->width() - l->contentsRect().width()) - 2 * l->margin() -
                     std::max(0, l->indent());
    if (width > 0 && QFontMetrics(font).horizontalAdvance(shown) > room) {
        // The narrowest cut of the font that stays easy to read; the prompts of the windows fit
        // well within it.
        constexpr int kNarrowest = 75;
        int stretch = 100;
        while (stretch > kNarrowest) {
            --stretch;
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance(shown) <= room)
                break;
        }
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(shown) > room)
            shown = fm.elidedText(shown, Qt::ElideRight, std::max(0, room));
    }
    l->setFont(font);
    l->setToolTip(shown == m_firstText ? QString() : m_firstText);
    l->setText(shown);
    m_fitting = false;
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && !m_panels.isEmpty() && watched == m_panels.first())
        fitFirstPanel();
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::changeEvent(QEvent *event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitFirstPanel();
}

QLabel *StatusBar::panel(int panel) const
{
    if (panel >= 1 && panel <= m_panels.size())
        return m_panels[panel - 1];
    return nullptr;
}

void StatusBar::setPanelLockKey(int panel, LockKey key)
{
    if (panel < 1 || panel > m_panels.size())
        return;
    m_lockKeys[panel - 1] = key;
    if (key == LockKey::None) {
        m_panels[panel - 1]->setEnabled(true);
        return;
    }
    LockKeyWatcher &watcher = LockKeyWatcher::instance();
    watcher.add(this);
    showLockKeys(watcher.state());
}

LockKey StatusBar::panelLockKey(int panel) const
{
    if (panel >= 1 && panel <= m_panels.size())
        return m_lockKeys[panel - 1];
    return LockKey::None;
}

void StatusBar::showLockKeys(const LockKeyState &state)
{
    for (int i = 0; i < m_panels.size(); ++i) {
        std::optional<bool> on;
        if (m_lockKeys[i] == LockKey::NumLock)
            on = state.numLock;
        else if (m_lockKeys[i] == LockKey::CapsLock)
            on = state.capsLock;
        else
            continue;
        m_panels[i]->setEnabled(on.value_or(true));
    }
}

void StatusBar::setLockKeyReader(LockKeyReader reader)
{
    LockKeyWatcher::reader() = std::move(reader);
    if (LockKeyWatcher *watcher = LockKeyWatcher::existing())
        watcher->refresh();
}

#if QT_CONFIG(xcb)
namespace {

// The X server's keyboard extension names its indicators; the names of the two lock keys' lights
// are looked up once, with the extension, on the program's own connection.
struct XkbIndicators
{
    bool usable = false;
    xcb_atom_t numLock = XCB_ATOM_NONE;
    xcb_atom_t capsLock = XCB_ATOM_NONE;
};

XkbIndicators lookUpIndicators(xcb_connection_t *c)
{
    XkbIndicators found;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!extension || !extension->present)
        return found;
    const auto use = xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    const auto intern = [c](const char *name) {
        return xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name);
    };
    const auto num = intern("Num Lock");
    const auto caps = intern("Caps Lock");
    if (auto *reply = xcb_xkb_use_extension_reply(c, use, nullptr)) {
        found.usable = reply->supported;
        std::free(reply);
    }
    const auto atom = [c](xcb_intern_atom_cookie_t cookie) {
        xcb_atom_t a = XCB_ATOM_NONE;
        if (auto *reply = xcb_intern_atom_reply(c, cookie, nullptr)) {
            a = reply->atom;
            std::free(reply);
        }
        return a;
    };
    found.numLock = atom(num);
    found.capsLock = atom(caps);
    return found;
}

std::optional<bool> indicatorOn(xcb_connection_t *c, xcb_xkb_get_named_indicator_cookie_t cookie)
{
    std::optional<bool> on;
    if (auto *reply = xcb_xkb_get_named_indicator_reply(c, cookie, nullptr)) {
        if (reply->found)
            on = reply->on != 0;
        std::free(reply);
    }
    return on;
}

LockKeyState x11LockKeys()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    static const XkbIndicators indicators = lookUpIndicators(c);
    if (!indicators.usable)
        return {};
    // Both questions go out before either answer is awaited: one round trip to the server.
    const auto ask = [c](xcb_atom_t name) {
        return xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD,
                                           XCB_XKB_LED_CLASS_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID,
                                           name);
    };
    std::optional<xcb_xkb_get_named_indicator_cookie_t> num, caps;
    if (indicators.numLock != XCB_ATOM_NONE)
        num = ask(indicators.numLock);
    if (indicators.capsLock != XCB_ATOM_NONE)
        caps = ask(indicators.capsLock);
    LockKeyState state;
    if (num)
        state.numLock = indicatorOn(c, *num);
    if (caps)
        state.capsLock = indicatorOn(c, *caps);
    return state;
}

} // namespace
#endif

LockKeyState StatusBar::keyboardLockKeys()
{
#if QT_CONFIG(xcb)
    return x11LockKeys();
#else
    return {};
#endif
}

} // namespace zentrak
