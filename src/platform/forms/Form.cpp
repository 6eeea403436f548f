#include "forms/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>

namespace zentrak {

namespace {
QList<QPointer<Form>> &registry()
{
    static QList<QPointer<Form>> list;
    return list;
}
QPointer<Form> g_active;
} // namespace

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
            QWidget *w = QApplication::activeWindow();
            auto *f = qobject_cast<Form *>(w);
            if (!f || f == g_active)
                return;
            QPointer<Form> previous = g_active;
            g_active = f;
            if (previous)
                previous->raiseDeactivate();
            f->raiseActivate();
        });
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
    registry().removeAll(QPointer<Form>(this));
    registry().removeAll(QPointer<Form>());
}

void Form::load()
{
    registry().append(this);
    m_loading = true;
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
    if (QApplication::platformName() == QLatin1String("offscreen") && g_active != this) {
        // The offscreen platform does not always move the focus; activation still must happen.
        QPointer<Form> previous = g_active;
        g_active = this;
        if (previous)
            previous->raiseDeactivate();
        raiseActivate();
    }
    if (modal && !m_modalLoop) {
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        m_modalLoop = &loop;
        QPointer<Form> self(this);
        loop.exec();
        if (self) {
            m_modalLoop = nullptr;
            setWindowModality(Qt::NonModal);
        }
    }
}

void Form::Hide()
{
    hide();
    if (m_modalLoop)
        m_modalLoop->quit();
    if (g_active == this)
        g_active = nullptr;
}

bool Form::runUnload(UnloadMode mode)
{
    if (m_unloading)
        return true;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (cancel)
        return false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    m_unloading = true;
    forgetInstance();
    registry().removeAll(QPointer<Form>(this));
    Hide();
    // The running handler may still be inside this window: tear it down afterwards.
    deleteLater();
    return true;
}

bool Form::Unload()
{
    return runUnload(vbFormCode);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    if (runUnload(vbFormControlMenu))
        event->accept();
    else
        event->ignore();
}

bool Form::event(QEvent *e)
{
    return QWidget::event(e);
}

void Form::raiseActivate()
{
    Form_Activate();
}

void Form::raiseDeactivate()
{
    Form_Deactivate();
}

} // namespace zentrak
