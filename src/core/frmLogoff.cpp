/*
 * A warning window counts down 30 seconds and then logs the user off. The timer, the LOGOFF button
 * and a close by the user or the desktop all go through requestLogOff. requestLogOff queues a
 * single LogOff call, which closes files and databases, sets the process-wide logged-off flag and
 * unloads every form, this one included. Files and databases are closed as soon as the window
 * loads.
 */
#include "core/frmLogoff.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modUpdates.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace zentrak {

namespace {

// Once set it stays set, so later requests are ignored.
bool s_loggedOff = false;

constexpr int twips(int t)
{
    // 15 twips per pixel, truncated: 6960 twips gives 464 pixels.
    return t / 15;
}

// Closes the master connection; replaced by the master-database module's own routine.
void closeMasterConnection() {}

} // namespace

frmLogoff::frmLogoff() : FormInstance<frmLogoff>(QStringLiteral("frmLogoff"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setCaption(QStringLiteral("Logoff Warning"));
    setFixedSize(twips(6960), twips(3195));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(twips(120), twips(0), twips(6735), twips(2175));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.75);
    lblMessage->setFont(font);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdLogoff = new QPushButton(QStringLiteral("LOGOFF"), this);
    cmdLogoff->setObjectName(QStringLiteral("cmdLogoff"));
    cmdLogoff->setGeometry(twips(2880), twips(2400), twips(1215), twips(375));
    connect(cmdLogoff, &QPushButton::clicked, this, [this] { cmdLogoff_Click(); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120), twips(2880), twips(6735), twips(255));
    ProgressBar1->setTextVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

bool frmLogoff::loggedOff()
{
    return s_loggedOff;
}

void frmLogoff::Form_Load()
{
    setLogoffInProgress(true);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // Each one-second tick adds the interval, so the 30th tick reaches 30000; the label shows
    // 30000 / 1000 = 30 seconds.
    ProgressBar1->setMaximum(30000);
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(0);
    Timer1->setInterval(1000);
    Timer1->start();
    CloseAllFilesAndDatabases();
    // gstrMsg, set by the caller, leads the text.
    lblMessage->setText(gstrMsg + gstrAppTitle + QStringLiteral(" will terminate automatically in ") +
                        QString::number(ProgressBar1->maximum() / 1000) +
                        QStringLiteral(" seconds."));
}

void frmLogoff::Form_Activate()
{
    setFocus();
}

void frmLogoff::Timer1_Timer()
{
    ProgressBar1->setValue(ProgressBar1->value() + Timer1->interval());
    if (ProgressBar1->value() == ProgressBar1->maximum())
        requestLogOff();
}

void frmLogoff::cmdLogoff_Click()
{
    requestLogOff();
}

void frmLogoff::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    // An unload from code, such as UnloadAllForms, goes ahead.
    if (mode == vbFormCode)
        return;
    // Closed by the user or the desktop: the window stays until the log-off unloads everything.
    cancel = true;
    requestLogOff();
}

void frmLogoff::Form_Unload(bool &)
{
    Timer1->stop();
}

// The handler that asks for the log-off may be running inside this window (its timer or its
// button); tearing the windows down waits until that handler has returned.
void frmLogoff::requestLogOff()
{
    if (m_logOffQueued || s_loggedOff)
        return;
    m_logOffQueued = true;
    Timer1->stop();
    // Queued so that LogOff runs only after the current timer or button handler has returned.
    QMetaObject::invokeMethod(this, [this] { LogOff(); }, Qt::QueuedConnection);
}

void frmLogoff::LogOff()
{
    CloseAllFilesAndDatabases();
    closeMasterConnection();
    s_loggedOff = true;
    UnloadAllForms();
    // UnloadAllForms may already have unloaded this window; Unload runs only if it is still the
    // existing instance.
    if (frmLogoff::existing() == this)
        Unload();
    gintResponse = 0;
}

} // namespace zentrak
