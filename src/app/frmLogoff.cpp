/*
 * Runs the forced log-off window. Loading it closes all files and databases, starts a 30-second
 * count on the progress bar and shows gstrMsg with the time left. The timer, the LOGOFF button and
 * any close not started from code all lead to requestLogOff, which queues a single LogOff call.
 * LogOff closes the master database, sets the run-wide logged-off flag and unloads every window,
 * ending with this one if it is still loaded.
 */
#include "app/frmLogoff.h"

#include "app/modUpdates.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "platform/forms/Control.h"
#include "platform/forms/Layout.h"
#include "platform/vb/Format.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace zentrak {

namespace {

// Set once LogOff has run and never cleared; once set, it also makes every later requestLogOff do
// nothing.
bool s_loggedOff = false;

const QList<ControlDef> kLayout = {
    {QStringLiteral("lblMessage"), ControlKind::Label, QString(), 120, 0, 6735, 2175},
    {QStringLiteral("cmdLogoff"), ControlKind::CommandButton, QStringLiteral("LOGOFF"), 2880, 2400,
     1215, 375},
    {QStringLiteral("ProgressBar1"), ControlKind::ProgressBar, QString(), 120, 2880, 6735, 255},
    {QStringLiteral("Timer1"), ControlKind::Timer, QString(), 0, 0, 0, 0},
};

} // namespace

frmLogoff::frmLogoff() : FormInstance<frmLogoff>(QStringLiteral("frmLogoff"))
{
    // Fixed single border, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setCaption(QStringLiteral("Logoff Warning"));
    buildControls(*this, kLayout);
    setWidth(6960);
    setHeight(3195);
    // The size is fixed at the value just set, so the window cannot be resized.
    setFixedSize(size());

    lblMessage = control(QStringLiteral("lblMessage")).as<QLabel>();
    cmdLogoff = control(QStringLiteral("cmdLogoff")).as<QPushButton>();
    ProgressBar1 = control(QStringLiteral("ProgressBar1")).as<QProgressBar>();
    Timer1 = &control(QStringLiteral("Timer1"));

    QFont font(QStringLiteral("DejaVu Sans")); // in place of MS Sans Serif
    font.setPointSizeF(9.75);
    lblMessage->setFont(font);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    on(QStringLiteral("cmdLogoff"), Event::Click, [this](EventArgs &) { cmdLogoff_Click(); });
    on(QStringLiteral("Timer1"), Event::Timer, [this](EventArgs &) { Timer1_Timer(); });
}

bool frmLogoff::loggedOff()
{
    return s_loggedOff;
}

void frmLogoff::Form_Load()
{
    setLogoffInProgress(true);
    CenterForm(*this);
    // The bar counts milliseconds: each 1000-interval tick adds its interval, so the bar fills
    // after 30 ticks, and the label's 30000 / 1000 reads as "30 seconds".
    ProgressBar1->setMaximum(30000);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    Timer1->setInterval(1000);
    // Files and databases are closed as soon as the warning loads, and LogOff closes them again.
    CloseAllFilesAndDatabases();
    lblMessage->setText(gstrMsg + gstrAppTitle +
                        QStringLiteral(" will terminate automatically in ") +
                        Format(Variant(ProgressBar1->maximum() / 1000), QStringLiteral("#,##0")) +
                        QStringLiteral(" seconds."));
}

void frmLogoff::Form_Activate()
{
    setFocus();
}

void frmLogoff::Timer1_Timer()
{
    // The end is found by equality, which is reached here because 1000 divides 30000 exactly.
    ProgressBar1->setValue(ProgressBar1->value() + Timer1->Interval());
    if (ProgressBar1->value() == ProgressBar1->maximum())
        requestLogOff();
}

void frmLogoff::cmdLogoff_Click()
{
    requestLogOff();
}

void frmLogoff::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    // An unload started from code passes; any other close is turned into a log-off request.
    if (mode == vbFormCode)
        return;
    // Closed by the user or the desktop: the window stays until the log-off unloads everything.
    cancel = true;
    requestLogOff();
}

void frmLogoff::Form_Unload(bool &)
{
    Timer1->setEnabled(false);
}

// The handler that asks for the log-off may be running inside this window (its timer or its
// button); tearing the windows down waits until that handler has returned.
void frmLogoff::requestLogOff()
{
    // The timer and the button can both get here before the queued call runs. The flag lets only
    // the first request queue LogOff, and a finished log-off ignores all later ones.
    if (m_logOffQueued || s_loggedOff)
        return;
    m_logOffQueued = true;
    // The timer stops at once, so no more ticks arrive while the queued call waits.
    Timer1->setEnabled(false);
    QMetaObject::invokeMethod(
        this, [this] { LogOff(); }, Qt::QueuedConnection);
}

void frmLogoff::LogOff()
{
    CloseAllFilesAndDatabases();
    CloseMasterDatabase();
    // The flag is set before the windows unload, so code running while they unload already sees
    // loggedOff() as true.
    s_loggedOff = true;
    UnloadAllForms();
    // UnloadAllForms may already have unloaded this window, so Unload runs only while this object
    // is still the loaded instance.
    if (frmLogoff::existing() == this)
        Unload();
    gintResponse = 0;
}

} // namespace zentrak
