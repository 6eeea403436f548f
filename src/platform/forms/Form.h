#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QEventLoop;

namespace zentrak {

// QueryUnload reasons, with the runtime's values.
enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };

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

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &c) { setWindowTitle(c); }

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

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class FormActivationTracker;
    void raiseActivate();
    void raiseDeactivate();
    bool runUnload(UnloadMode mode);

    QEventLoop *m_modalLoop = nullptr;
    bool m_loading = false;
    bool m_unloading = false;
};

// One instance per window class, created and loaded on first access:
//   class frmAbout : public FormInstance<frmAbout> { ... };   frmAbout::instance().Show();
template <class F>
class FormInstance : public Form
{
public:
    using Form::Form;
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
