#pragma once

#include "platform/forms/Control.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QMenuBar;
class QVBoxLayout;

namespace zentrak {

class Toolbar;
class StatusBar;

// QueryUnload reasons, with the runtime's values.
enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };

// Runs one event handler of the program's code. Input the user gives while it runs waits until it
// has ended (see InputOrder.h). No exception leaves it: a VbError or any other std::exception is
// handed to the error hook with the handler's name ("frmClients:cmdSave_Click").
// While a handler runs, windows unloaded meanwhile are only hidden and forgotten; they are torn
// down once the outermost handler has returned, so a forced log-off that fires inside DoEvents
// never deletes a window whose handler is still on the stack.
void runEventHandler(const QString &handlerName, const std::function<void()> &handler);
// Thrown to give up the running event handler without a word, once the user has been told why
// (the master connection lost and connected again in the middle of a step that cannot go on). It
// is no std::exception, so the handlers' own catch clauses let it through; runEventHandler ends
// the handler there.
struct EventAbandoned
{
};
// The hook that reports an exception escaping a handler. The program wires it to its central error
// handler; without one, the error is written to the debug output and the handler is abandoned.
using EventErrorHook = std::function<void(const QString &handlerName, const std::exception &error)>;
void setEventErrorHook(EventErrorHook hook);
// True while any event handler of the program is running.
bool inEventHandler();

// A window of the program. There is one instance of each window class; it is created and its Load
// step runs on first access, as the original runtime did (see FormInstance below).
class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(const QString &name, QWidget *parent = nullptr);
    ~Form() override;

    QString Name() const { return objectName(); }

    // Shows the window; a modal show blocks until the window is hidden or unloaded.
    void Show(bool modal = false);
    void Hide();
    // Unloads from code: asks QueryUnload with vbFormCode, then runs Unload and tears the window
    // down after the running handler has returned. Returns false when QueryUnload cancelled.
    bool Unload();
    bool isModalShown() const { return m_modalLoop != nullptr; }
    // The window shown modally last that is still up, or null.
    static Form *modalOnTop();
    // A dialog answered in place, as a message box is (the search dialog): showing and closing it
    // is no change of the program's active window, so the window under it is neither deactivated
    // nor activated again. The dialog's own Activate still runs when it is shown.
    void setInPlaceDialog(bool inPlace) { m_inPlaceDialog = inPlace; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &c) { setWindowTitle(c); }
    bool Visible() const { return isVisible(); }
    // The title of the message boxes shown while this window is active ("Main Menu").
    QString MessageTitle() const { return m_messageTitle; }
    void setMessageTitle(const QString &title) { m_messageTitle = title; }
    int HelpContextID() const { return m_helpContextID; }
    void setHelpContextID(int id) { m_helpContextID = id; }
    long BackColor() const { return m_backColor; }
    void setBackColor(long color);

    // Outer size and position in twips, frame included, as the original measured windows.
    int Width() const;
    int Height() const;
    int Left() const;
    int Top() const;
    void setWidth(int twips);
    void setHeight(int twips);
    void setLeft(int twips);
    void setTop(int twips);
    // Inside size of the client area (below the menu bar) in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;

    // --- Controls ---
    // All controls in load order (menus, toolbar, status bar and image list included).
    QList<Control *> Controls() const;
    // The control of that name (the first member for a control array); 438 when there is none, as
    // for a member the window does not have.
    Control &control(const QString &name) const;
    // A member of a control array; 340 when the array has no such member.
    Control &control(const QString &name, int index) const;
    Control *findControl(const QString &name, int index = -1) const;
    QList<Control *> controlsNamed(const QString &name) const;
    bool hasControl(const QString &name) const { return findControl(name) != nullptr; }
    Control *controlOf(const QObject *object) const;
    // Registers a control (the layout builder does this for every row of a window's table).
    Control &addControl(ControlKind kind, const QString &name, int index, QObject *object);

    // Handlers for the events of a control, by its name (every member of an array shares them; the
    // member is in EventArgs::index). Several handlers of one event run in registration order.
    using Handler = std::function<void(EventArgs &)>;
    void on(const QString &controlName, Event event, Handler handler);
    // Raises an event of a control as the forms layer does (also used by tests to simulate input).
    void raiseEvent(Control &control, Event event, EventArgs &args);

    // The area below the menu bar where controls are placed; the toolbar is kept at its top and the
    // status bar at its bottom.
    QWidget *clientArea();
    QMenuBar *menuBar();
    bool hasMenuBar() const { return m_menuBar != nullptr; }
    Toolbar *toolbar() const;
    StatusBar *statusBar() const;

    // The control that has the focus in the active window, or null.
    static Control *activeControl();

    // All loaded windows, in load order.
    static QList<Form *> forms();
    static Form *findLoaded(const QString &name);
    static bool isLoaded(const QString &name) { return findLoaded(name) != nullptr; }
    // The program's window that is active now (null when another application or a box is).
    static Form *activeForm();

    // Runs the Load step; called once by the instance accessor.
    void load();
    bool isLoading() const { return m_loading; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    // Set cancel to keep the window.
    virtual void Form_QueryUnload(bool &cancel, UnloadMode mode)
    {
        Q_UNUSED(cancel);
        Q_UNUSED(mode);
    }
    virtual void Form_Unload(bool &cancel) { Q_UNUSED(cancel); }
    // Called when the single instance is torn down so the accessor forgets it.
    virtual void forgetInstance() {}

    // Runs one of the window's event handlers: its controls' events and its close box. A window
    // that must act around each of them overrides this and runs the handler through
    // runEventHandler.
    virtual void runHandler(const QString &handlerName, const std::function<void()> &handler)
    {
        runEventHandler(handlerName, handler);
    }

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FormActivationTracker;
    void raiseActivate();
    void raiseDeactivate();
    bool runUnload(UnloadMode mode);
    void wire(Control &c);
    void placeBars();
    QString handlerName(const Control &c, Event e) const;

    QEventLoop *m_modalLoop = nullptr;
    bool m_loading = false;
    bool m_unloading = false;
    bool m_inPlaceDialog = false;
    bool m_replacingKey = false;
    // A key on its way to its control, handed on by the control's key handling.
    QEvent *m_passingKey = nullptr;
    // The control that had the focus when another window (a message box) took it.
    QPointer<QObject> m_focusWhenLeft;
    int m_helpContextID = 0;
    QString m_messageTitle;
    long m_backColor = 0x8000000F;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_client = nullptr;
    QMenuBar *m_menuBar = nullptr;
    std::vector<std::unique_ptr<Control>> m_controls;
    QHash<const QObject *, Control *> m_byObject;
    QHash<QString, std::vector<Handler>> m_handlers;
};

// One instance per window class, created and loaded on first access:
//   class frmAbout : public FormInstance<frmAbout> { ... };   frmAbout::instance().Show();
// A window built on a base of the framework names it as the second argument:
//   class frmClients : public FormInstance<frmClients, RecordWindow> { ... };
template <class F, class Base = Form> class FormInstance : public Base
{
public:
    using Base::Base;
    static F &instance()
    {
        if (!s_instance) {
            s_instance = new F();
            s_instance->load();
        }
        return *s_instance;
    }
    static bool loaded() { return s_instance != nullptr; }
    static F *existing() { return s_instance; }

protected:
    void forgetInstance() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    ~FormInstance() override { forgetInstance(); }

private:
    static inline F *s_instance = nullptr;
};

} // namespace zentrak
