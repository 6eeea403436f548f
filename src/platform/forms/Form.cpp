#include "platform/forms/Form.h"

#include "platform/forms/InputOrder.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/VbError.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace zentrak {

namespace {
QList<QPointer<Form>> &registry()
{
    static QList<QPointer<Form>> list;
    return list;
}
QPointer<Form> g_active;
// The dialog answered in place that is up now (it leaves g_active as it was).
QPointer<Form> g_inPlace;

// The windows shown modally whose modal loops run, innermost last.
QList<QPointer<Form>> &modalLoops()
{
    static QList<QPointer<Form>> list;
    return list;
}

// Handlers running now, and windows unloaded meanwhile that wait to be torn down.
int g_handlerDepth = 0;
QList<QPointer<Form>> &pendingTeardown()
{
    static QList<QPointer<Form>> list;
    return list;
}
EventErrorHook &errorHook()
{
    static EventErrorHook hook;
    return hook;
}

void tearDown(Form *f)
{
    if (g_handlerDepth > 0)
        pendingTeardown().append(f);
    else
        f->deleteLater();
}

struct HandlerScope
{
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope()
    {
        if (--g_handlerDepth == 0) {
            const auto list = std::exchange(pendingTeardown(), {});
            for (const auto &f : list)
                if (f)
                    f->deleteLater();
        }
    }
};

// The window's non-client area as the original measured it: a 4-pixel border on either side and
// the title bar with the borders above and below.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 405;
} // namespace

void setEventErrorHook(EventErrorHook hook)
{
    errorHook() = std::move(hook);
}

bool inEventHandler()
{
    return g_handlerDepth > 0;
}

void runEventHandler(const QString &handlerName, const std::function<void()> &handler)
{
    HandlerScope scope;
    // A command pumps events as it works (its pauses, the toolbar following the mode): a click or
    // a key given meanwhile is acted on once it has ended, on the window as it then stands.
    InputHold hold(InputHold::Handler);
    try {
        handler();
    } catch (const EventAbandoned &) {
    } catch (const std::exception &e) {
        if (errorHook())
            errorHook()(handlerName, e);
        else
            qWarning().noquote() << "Unhandled error in" << handlerName << ":" << e.what();
    }
}

// Activate and Deactivate fire only when the active window changes between the program's own
// windows: a message box or another application taking the focus does not count.
class FormActivationTracker : public QObject
{
public:
    static void install()
    {
        static bool done = false;
        if (done || !qApp)
            return;
        done = true;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *) {
            if (auto *f = qobject_cast<Form *>(QApplication::activeWindow()))
                activated(f);
        });
    }
    static void activated(Form *f)
    {
        // A window hidden meanwhile is not activated by an activation that arrives late.
        if (!f || f == g_active || f == g_inPlace || f->m_unloading || !f->isVisible())
            return;
        if (f->m_inPlaceDialog) {
            g_inPlace = f;
            f->raiseActivate();
            return;
        }
        g_inPlace = nullptr;
        QPointer<Form> previous = g_active;
        g_active = f;
        history().removeAll(QPointer<Form>(f));
        history().removeAll(QPointer<Form>());
        history().prepend(f);
        if (previous)
            previous->raiseDeactivate();
        f->raiseActivate();
    }
    // The active window has gone. The window system activates the window below it at once, and
    // the program must not be left without an active window meanwhile: an activation that arrived
    // later (when the user clicks back into the window, or never, without a window manager) would
    // run in the middle of whatever command comes next, such as another window's load. So the
    // window that was active before becomes active again as soon as the running handler is done,
    // unless another window has been activated by then or is being unloaded with the rest.
    static void activatePrevious(Form *gone)
    {
        QPointer<Form> hidden(gone);
        QTimer::singleShot(0, qApp, [hidden] {
            if (g_active)
                return;
            for (const QPointer<Form> &f : history()) {
                if (!f || f == hidden || f->m_unloading || !f->isVisible())
                    continue;
                f->activateWindow();
                activated(f.data());
                return;
            }
        });
    }

private:
    static QList<QPointer<Form>> &history()
    {
        static QList<QPointer<Form>> list;
        return list;
    }
};

Form::Form(const QString &name, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    FormActivationTracker::install();
}

Form::~Form()
{
    // Children outlive this part of the window: keep their signals and events away from it.
    for (const auto &c : m_controls) {
        if (QObject *o = c->object()) {
            o->blockSignals(true);
            o->removeEventFilter(this);
        }
    }
    if (m_client)
        m_client->removeEventFilter(this);
    m_byObject.clear();
    m_controls.clear();
    registry().removeAll(QPointer<Form>(this));
    registry().removeAll(QPointer<Form>());
}

void Form::load()
{
    registry().append(this);
    m_loading = true;
    HandlerScope scope;
    try {
        Form_Load();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

QList<Form *> Form::forms()
{
    QList<Form *> out;
    for (const auto &p : registry())
        if (p && !p->m_unloading)
            out.append(p.data());
    return out;
}

Form *Form::findLoaded(const QString &name)
{
    for (Form *f : forms())
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Form *Form::activeForm()
{
    return g_active.data();
}

void Form::Show(bool modal)
{
    show();
    raise();
    activateWindow();
    if (QApplication::platformName() == QLatin1String("offscreen"))
        // The offscreen platform does not always move the focus; activation still must happen.
        FormActivationTracker::activated(this);
    if (modal && !m_modalLoop && !m_unloading) {
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        m_modalLoop = &loop;
        QPointer<Form> self(this);
        modalLoops().append(self);
        modalWindowCameUp(this);
        loop.exec();
        modalLoops().removeAll(self);
        modalLoops().removeAll(QPointer<Form>());
        if (self) {
            m_modalLoop = nullptr;
            setWindowModality(Qt::NonModal);
        }
    }
}

Form *Form::modalOnTop()
{
    const QList<QPointer<Form>> &loops = modalLoops();
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        if (*it && (*it)->isModalShown() && (*it)->isVisible())
            return it->data();
    return nullptr;
}

void Form::Hide()
{
    hide();
    if (g_inPlace == this)
        g_inPlace = nullptr;
    if (m_modalLoop)
        m_modalLoop->quit();
    if (g_active == this) {
        g_active = nullptr;
        FormActivationTracker::activatePrevious(this);
    }
}

bool Form::runUnload(UnloadMode mode)
{
    if (m_unloading)
        return true;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    // The handler may have unloaded the window itself (a Return command run from the close box).
    if (m_unloading)
        return true;
    if (cancel)
        return false;
    Form_Unload(cancel);
    if (m_unloading)
        return true;
    if (cancel)
        return false;
    m_unloading = true;
    forgetInstance();
    registry().removeAll(QPointer<Form>(this));
    Hide();
    tearDown(this);
    return true;
}

bool Form::Unload()
{
    HandlerScope scope;
    return runUnload(vbFormCode);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    bool unloaded = false;
    runHandler(objectName() + QStringLiteral(":Form_QueryUnload"),
               [&] { unloaded = runUnload(vbFormControlMenu); });
    if (unloaded)
        event->accept();
    else
        event->ignore();
}

bool Form::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivationTracker::activated(this);
    return QWidget::event(e);
}

void Form::raiseActivate()
{
    runEventHandler(objectName() + QStringLiteral(":Form_Activate"), [this] { Form_Activate(); });
}

void Form::raiseDeactivate()
{
    runEventHandler(objectName() + QStringLiteral(":Form_Deactivate"),
                    [this] { Form_Deactivate(); });
}

void Form::setBackColor(long color)
{
    m_backColor = color;
    QColor c = colorFromVb(color);
    if (c.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
        setAutoFillBackground(true);
    }
}

// --- Geometry in twips ---

int Form::Width() const
{
    return pixelsToTwips(width()) + kFrameWidthTwips;
}

int Form::Height() const
{
    return pixelsToTwips(height()) + kFrameHeightTwips;
}

int Form::Left() const
{
    return pixelsToTwips(x());
}

int Form::Top() const
{
    return pixelsToTwips(y());
}

void Form::setWidth(int twips)
{
    resize(qMax(1, twipsToPixels(twips - kFrameWidthTwips)), height());
}

void Form::setHeight(int twips)
{
    resize(width(), qMax(1, twipsToPixels(twips - kFrameHeightTwips)));
}

void Form::setLeft(int twips)
{
    move(twipsToPixels(twips), y());
}

void Form::setTop(int twips)
{
    move(x(), twipsToPixels(twips));
}

int Form::ScaleWidth() const
{
    return pixelsToTwips(m_client ? m_client->width() : width());
}

int Form::ScaleHeight() const
{
    return pixelsToTwips(m_client ? m_client->height() : height());
}

QWidget *Form::clientArea()
{
    if (!m_client) {
        // Made on first use, so a window that lays itself out keeps its own layout.
        if (layout()) {
            m_client = this;
        } else {
            m_layout = new QVBoxLayout(this);
            m_layout->setContentsMargins(0, 0, 0, 0);
            m_layout->setSpacing(0);
            m_client = new QWidget(this);
            m_client->setObjectName(QStringLiteral("client"));
            m_client->installEventFilter(this);
            m_layout->addWidget(m_client, 1);
        }
    }
    return m_client;
}

// --- Controls ---

QList<Control *> Form::Controls() const
{
    QList<Control *> out;
    out.reserve(qsizetype(m_controls.size()));
    for (const auto &c : m_controls)
        out.append(c.get());
    return out;
}

Control *Form::findControl(const QString &name, int index) const
{
    for (const auto &c : m_controls)
        if (c->Name() == name && (index < 0 || (c->isArrayMember() && c->Index() == index)))
            return c.get();
    return nullptr;
}

Control &Form::control(const QString &name) const
{
    if (Control *c = findControl(name))
        return *c;
    throw VbError(vberr::PropertyNotSupported, errorText(vberr::PropertyNotSupported),
                  objectName() + QLatin1Char('.') + name);
}

Control &Form::control(const QString &name, int index) const
{
    if (Control *c = findControl(name, index))
        return *c;
    if (!findControl(name))
        throw VbError(vberr::PropertyNotSupported, errorText(vberr::PropertyNotSupported),
                      objectName() + QLatin1Char('.') + name);
    throw VbError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
                  objectName() + QLatin1Char('.') + name);
}

QList<Control *> Form::controlsNamed(const QString &name) const
{
    QList<Control *> out;
    for (const auto &c : m_controls)
        if (c->Name() == name)
            out.append(c.get());
    return out;
}

Control *Form::controlOf(const QObject *object) const
{
    return m_byObject.value(object, nullptr);
}

Control &Form::addControl(ControlKind kind, const QString &name, int index, QObject *object)
{
    m_controls.push_back(std::make_unique<Control>(this, kind, name, index, object));
    Control &c = *m_controls.back();
    if (object)
        m_byObject.insert(object, &c);
    wire(c);
    if (kind == ControlKind::Toolbar || kind == ControlKind::StatusBar)
        placeBars();
    return c;
}

Toolbar *Form::toolbar() const
{
    for (const auto &c : m_controls)
        if (c->kind() == ControlKind::Toolbar)
            return c->as<Toolbar>();
    return nullptr;
}

StatusBar *Form::statusBar() const
{
    for (const auto &c : m_controls)
        if (c->kind() == ControlKind::StatusBar)
            return c->as<StatusBar>();
    return nullptr;
}

QMenuBar *Form::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        clientArea();
        if (layout())
            layout()->setMenuBar(m_menuBar);
    }
    return m_menuBar;
}

void Form::placeBars()
{
    if (!m_client)
        return;
    int top = 0;
    int bottom = m_client->height();
    if (Toolbar *t = toolbar()) {
        int h = t->property("fixedHeightPx").isValid() ? t->property("fixedHeightPx").toInt()
                                                       : t->sizeHint().height();
        t->setGeometry(0, 0, m_client->width(), h);
        t->raise();
        top = h;
    }
    if (StatusBar *s = statusBar()) {
        int h = s->property("fixedHeightPx").isValid() ? s->property("fixedHeightPx").toInt()
                                                       : s->sizeHint().height();
        s->setGeometry(0, bottom - h, m_client->width(), h);
        s->raise();
    }
    Q_UNUSED(top);
}

Control *Form::activeControl()
{
    QWidget *w = QApplication::focusWidget();
    while (w) {
        if (auto *f = qobject_cast<Form *>(w->window()))
            if (Control *c = f->controlOf(w))
                return c;
        w = w->parentWidget();
    }
    return nullptr;
}

// --- Events ---

QString Form::handlerName(const Control &c, Event e) const
{
    return objectName() + QLatin1Char(':') + c.Name() + QLatin1Char('_') + eventName(e);
}

void Form::on(const QString &controlName, Event event, Handler handler)
{
    m_handlers[controlName + QLatin1Char('/') + eventName(event)].push_back(std::move(handler));
}

void Form::raiseEvent(Control &control, Event event, EventArgs &args)
{
    auto it = m_handlers.find(control.Name() + QLatin1Char('/') + eventName(event));
    if (it == m_handlers.end())
        return;
    args.control = &control;
    args.index = control.isArrayMember() ? control.Index() : -1;
    // Copy: a handler may register further handlers.
    const auto handlers = it.value();
    QPointer<Form> self(this);
    for (const auto &h : handlers) {
        runHandler(handlerName(control, event), [&] { h(args); });
        if (!self)
            return;
    }
}

void Form::wire(Control &c)
{
    QObject *o = c.object();
    if (!o)
        return;
    Control *cp = &c;
    auto fire = [this, cp](Event e) {
        EventArgs a;
        raiseEvent(*cp, e, a);
    };
    switch (c.kind()) {
    case ControlKind::TextBox:
        if (auto *le = qobject_cast<QLineEdit *>(o))
            connect(le, &QLineEdit::textChanged, this, [fire] { fire(Event::Change); });
        else if (auto *te = qobject_cast<MultiLineTextBox *>(o))
            connect(te, &QPlainTextEdit::textChanged, this, [fire] { fire(Event::Change); });
        break;
    case ControlKind::ComboBox:
        if (auto *cb = qobject_cast<QComboBox *>(o)) {
            connect(cb, &QComboBox::currentIndexChanged, this, [fire] { fire(Event::Click); });
            if (cb->isEditable())
                connect(cb, &QComboBox::editTextChanged, this, [fire] { fire(Event::Change); });
        }
        break;
    case ControlKind::ListBox:
        if (auto *lb = qobject_cast<QListWidget *>(o)) {
            connect(lb, &QListWidget::currentRowChanged, this, [fire] { fire(Event::Click); });
            connect(lb, &QListWidget::itemDoubleClicked, this, [fire] { fire(Event::DblClick); });
        }
        break;
    case ControlKind::CheckBox:
        if (auto *cb = qobject_cast<QCheckBox *>(o))
            connect(cb, &QCheckBox::stateChanged, this, [fire] { fire(Event::Click); });
        break;
    case ControlKind::OptionButton:
        if (auto *rb = qobject_cast<QRadioButton *>(o))
            connect(rb, &QRadioButton::toggled, this, [fire](bool on) {
                if (on)
                    fire(Event::Click);
            });
        break;
    case ControlKind::CommandButton:
        if (auto *pb = qobject_cast<QAbstractButton *>(o))
            connect(pb, &QAbstractButton::clicked, this, [fire] { fire(Event::Click); });
        break;
    case ControlKind::TabControl:
        if (auto *tc = qobject_cast<TabControlWidget *>(o))
            connect(tc, &TabControlWidget::switched, this, [this, cp](int, int previous) {
                EventArgs a;
                a.previousTab = previous;
                raiseEvent(*cp, Event::Click, a);
            });
        break;
    case ControlKind::DataGrid:
        if (auto *g = qobject_cast<DataGridWidget *>(o)) {
            connect(g, &QTableWidget::cellClicked, this, [fire] { fire(Event::Click); });
            connect(g, &QTableWidget::cellDoubleClicked, this, [fire] { fire(Event::DblClick); });
        }
        break;
    case ControlKind::MonthView:
        if (auto *cal = qobject_cast<QCalendarWidget *>(o))
            connect(cal, &QCalendarWidget::selectionChanged, this, [fire] { fire(Event::Click); });
        break;
    case ControlKind::Timer:
        if (auto *t = qobject_cast<TimerControl *>(o))
            connect(t, &QTimer::timeout, this, [fire] { fire(Event::Timer); });
        break;
    case ControlKind::Menu:
        if (auto *a = qobject_cast<QAction *>(o))
            connect(a, &QAction::triggered, this, [fire] { fire(Event::Click); });
        break;
    case ControlKind::Toolbar:
        if (auto *t = qobject_cast<Toolbar *>(o))
            connect(t, &Toolbar::buttonClicked, this, [this, cp](const QString &key) {
                EventArgs a;
                a.key = key;
                raiseEvent(*cp, Event::ButtonClick, a);
            });
        break;
    default:
        break;
    }
    if (qobject_cast<QWidget *>(o))
        o->installEventFilter(this);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && m_client != this) {
        if (event->type() == QEvent::Resize)
            placeBars();
        return false;
    }
    Control *c = controlOf(watched);
    if (!c)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A message box or a popup taking the focus and giving it back is no focus move.
        auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason)
            return false;
        if (reason == Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusOut) {
                m_focusWhenLeft = watched;
                return false;
            }
            // The focus the program moved while the other window was up (a refused entry puts
            // it on the field at fault) reaches its control only now: that is the move, late. Its
            // handlers pump events, which the activation under way must not meet: they run once
            // it is done, as a focus change does.
            const QPointer<QObject> before = std::exchange(m_focusWhenLeft, nullptr);
            if (!before || before == watched)
                return false;
            QMetaObject::invokeMethod(
                this,
                [this, before, now = QPointer<QObject>(watched)] {
                    // A move made since has raised its own events.
                    if (!now || focusWidget() != now)
                        return;
                    InputHold hold(InputHold::FocusChange);
                    if (Control *left = before ? controlOf(before) : nullptr) {
                        EventArgs out;
                        raiseEvent(*left, Event::LostFocus, out);
                    }
                    if (Control *entered = controlOf(now)) {
                        EventArgs in;
                        raiseEvent(*entered, Event::GotFocus, in);
                    }
                },
                Qt::QueuedConnection);
            return false;
        }
        m_focusWhenLeft = nullptr;
        // Its handlers pause and pump events: input given meanwhile waits until they are done.
        InputHold hold(reason == Qt::MouseFocusReason ? InputHold::FocusChangeByMouse
                                                      : InputHold::FocusChange);
        EventArgs a;
        raiseEvent(*c, event->type() == QEvent::FocusIn ? Event::GotFocus : Event::LostFocus, a);
        return false;
    }
    case QEvent::KeyPress: {
        if (m_replacingKey || event == m_passingKey)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        c->setLastKeyDeletes(ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete ||
                             ke->matches(QKeySequence::Cut) ||
                             ke->matches(QKeySequence::DeleteStartOfWord) ||
                             ke->matches(QKeySequence::DeleteEndOfWord));
        int ascii = 0;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ascii = 13;
            break;
        case Qt::Key_Backspace:
            ascii = 8;
            break;
        case Qt::Key_Escape:
            ascii = 27;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            if (!ke->text().isEmpty()) {
                QChar ch = ke->text().at(0);
                if (ch.isPrint() || ch.unicode() < 32)
                    ascii = ch.unicode();
            }
        }
        // The key is handled to its end before the next input is: its KeyPress, the control's
        // own handling and what that sets off (the Change, and the events it pumps).
        InputHold hold(InputHold::Key);
        QPointer<QObject> target(watched);
        EventArgs a;
        a.keyAscii = ascii;
        if (ascii != 0)
            raiseEvent(*c, Event::KeyPress, a);
        if (!target)
            return true;
        if (a.keyAscii == 13 && ascii == 13 && c->kind() == ControlKind::CommandButton) {
            // A button that has the focus is pressed by Return, as by the space bar.
            if (auto *button = qobject_cast<QAbstractButton *>(target.data()))
                button->click();
            return true;
        }
        if (a.keyAscii == ascii) {
            QPointer<Form> self(this);
            QEvent *outer = std::exchange(m_passingKey, event);
            QCoreApplication::sendEvent(target, event);
            if (self)
                m_passingKey = outer;
            event->accept();
            return true;
        }
        if (a.keyAscii != 0) {
            // The handler replaced the character: deliver the new one instead.
            QChar ch(a.keyAscii);
            int key = a.keyAscii == 13  ? int(Qt::Key_Return)
                      : a.keyAscii == 8 ? int(Qt::Key_Backspace)
                                        : int(ch.toUpper().unicode());
            QKeyEvent replacement(QEvent::KeyPress, key, ke->modifiers(), QString(ch));
            m_replacingKey = true;
            QCoreApplication::sendEvent(target, &replacement);
            m_replacingKey = false;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        switch (c->kind()) {
        case ControlKind::Label:
        case ControlKind::PictureBox:
        case ControlKind::Image:
        case ControlKind::Frame: {
            EventArgs a;
            raiseEvent(*c, Event::Click, a);
            break;
        }
        default:
            break;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        switch (c->kind()) {
        case ControlKind::Label:
        case ControlKind::PictureBox:
        case ControlKind::Image:
        case ControlKind::TextBox: {
            EventArgs a;
            raiseEvent(*c, Event::DblClick, a);
            break;
        }
        default:
            break;
        }
        return false;
    default:
        return false;
    }
}

} // namespace zentrak
