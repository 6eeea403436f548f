/*
 * Test doubles for the launcher, mail, web and dialog services: each records the calls it receives
 * in public lists and answers from public script fields or from per-step and per-kind queues, so
 * no process is started and no mail is sent. Queued mail errors and dialog answers are taken
 * front-first, so several scripted answers play out in call order. ServiceDoubles installs all
 * four as the active services when it is built and sets them back to null when it is destroyed.
 * The doubles must therefore outlive any code that calls these services.
 */
#include "support/ServiceDoubles.h"

#include "platform/vb/VbError.h"

#include <QFile>
#include <QUrl>

namespace zentrak::test {

// ---- RecordingLauncher ----

qint64 RecordingLauncher::startDetached(const QString &program, const QStringList &arguments,
                                        int windowStyle)
{
    LaunchCall call{LaunchCall::StartDetached, program, arguments, windowStyle, 0, 0, {}};
    // An empty program, or one listed in unstartable, keeps processId 0, which the caller receives
    // as a failed start; other starts get ids counting up from nextProcessId, e.g. 4000, 4001.
    if (!program.isEmpty() && !unstartable.contains(program))
        call.processId = nextProcessId++;
    calls.append(call);
    return call.processId;
}

ProcessResult RecordingLauncher::startAndWait(const QString &program, const QStringList &arguments,
                                              int windowStyle, int timeoutMs)
{
    LaunchCall call{LaunchCall::StartAndWait, program, arguments, windowStyle, timeoutMs, 0, {}};
    ProcessResult r;
    if (!program.isEmpty() && !unstartable.contains(program)) {
        call.processId = nextProcessId++;
        r.processId = call.processId;
        r.started = true;
        r.finished = !timesOut;
        // A timed-out run reports finished false and exit code -1; otherwise a per-program entry
        // in exitCodes wins over exitCode. A failed start returns r as default-constructed.
        r.exitCode = r.finished ? exitCodes.value(program, exitCode) : -1;
    }
    calls.append(call);
    return r;
}

bool RecordingLauncher::waitForExit(qint64 processId, int timeoutMs)
{
    calls.append(LaunchCall{LaunchCall::WaitForExit, {}, {}, 0, timeoutMs, processId, {}});
    // The id is only recorded and never checked against ids given out; every wait succeeds unless
    // timesOut is set.
    return !timesOut;
}

QString RecordingLauncher::findProgram(const QString &name)
{
    if (programs.contains(name))
        return programs.value(name);
    // A listed name returns its mapped path even when that path is empty, which reads as not
    // installed; unlisted names depend only on programsInstalled.
    return programsInstalled ? QStringLiteral("/usr/bin/") + name : QString();
}

QString RecordingLauncher::defaultApplication(const QString &mimeType)
{
    return applications.value(mimeType, defaultViewer);
}

bool RecordingLauncher::openUrl(const QUrl &url)
{
    calls.append(LaunchCall{LaunchCall::OpenUrl, {}, {}, 0, 0, 0, url.toString()});
    return openUrlResult;
}

QList<LaunchCall> RecordingLauncher::starts() const
{
    QList<LaunchCall> list;
    for (const auto &c : calls)
        if (c.kind == LaunchCall::StartDetached || c.kind == LaunchCall::StartAndWait)
            list.append(c);
    return list;
}

QStringList RecordingLauncher::openedUrls() const
{
    QStringList list;
    for (const auto &c : calls)
        if (c.kind == LaunchCall::OpenUrl)
            list.append(c.url);
    return list;
}

// ---- RecordingMail ----

void RecordingMail::raiseOn(MailStep step, long number)
{
    // operator[] creates the step's queue on first use; numbers are raised in the order they were
    // queued.
    m_errors[step].push_back(number);
}

void RecordingMail::raiseIfScripted(MailStep step, SentMail *record)
{
    auto &queue = m_errors[step];
    if (queue.empty())
        return;
    long number = queue.front();
    queue.pop_front();
    // The number is stored before the throw so that a failed send stays in messages with its
    // error.
    if (record)
        record->error = number;
    throw VbError(number, QStringLiteral("Scripted mail error %1").arg(number),
                  QStringLiteral("Mail"));
}

void RecordingMail::logOn(const MailLogOn &request)
{
    logOns.append(request);
    raiseIfScripted(MailStep::LogOn);
}

void RecordingMail::logOff()
{
    ++logOffs;
    raiseIfScripted(MailStep::LogOff);
}

void RecordingMail::resolve(MailMessage &message)
{
    resolved.append(message);
    raiseIfScripted(MailStep::Resolve);
    // Scripted errors are raised before the address check, and the message is already in resolved
    // when either one throws.
    if (resolveChecksAddress && !isMailAddress(message.recipAddress))
        throw VbError(mailerr::UnknownRecipient, QStringLiteral("Unknown recipient"),
                      QStringLiteral("Mail"));
}

void RecordingMail::send(const MailMessage &message, bool showDialog)
{
    messages.append(SentMail{message, showDialog, 0});
    // The pointer is taken after the append, so it refers to this send's own record.
    raiseIfScripted(MailStep::Send, &messages.last());
}

// ---- ScriptedWeb ----

QString ScriptedWeb::openUrl(const QString &url, int timeoutMs)
{
    requests.append(WebCall{url, {}, timeoutMs, false});
    // An unknown URL gives an empty string; stored bytes are decoded as UTF-8.
    return m_pages.contains(url) ? QString::fromUtf8(m_pages.value(url)) : QString();
}

bool ScriptedWeb::downloadToFile(const QString &url, const QString &path, int timeoutMs)
{
    requests.append(WebCall{url, path, timeoutMs, true});
    // An unknown URL returns before the file is opened, so no file is created or truncated.
    if (!m_pages.contains(url))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray &content = m_pages[url];
    // True only if every byte was written; a short write returns false and leaves a partial file.
    return f.write(content) == content.size();
}

QStringList ScriptedWeb::requestedUrls() const
{
    QStringList list;
    for (const auto &r : requests)
        list.append(r.url);
    return list;
}

// ---- ScriptedDialogs ----

std::optional<QString> ScriptedDialogs::next(DialogKind kind, std::optional<QString> fallback)
{
    auto &queue = m_answers[kind];
    // A queued cancel (nullopt) still counts as an answer and overrides the fallback.
    if (queue.empty())
        return fallback;
    auto a = queue.front();
    queue.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest &request)
{
    ShownDialog d{DialogKind::Open, request, {},
                  request.title,    {},      next(DialogKind::Open, std::nullopt)};
    shown.append(d);
    return d.answer;
}

std::optional<QString> ScriptedDialogs::saveFile(const FileDialogRequest &request)
{
    ShownDialog d{DialogKind::Save, request, {},
                  request.title,    {},      next(DialogKind::Save, std::nullopt)};
    shown.append(d);
    return d.answer;
}

std::optional<QString> ScriptedDialogs::printerSetup(const QString &currentPrinter,
                                                     const std::function<bool()> &mayShow)
{
    // An empty mayShow counts as allowed; a refusal neither records a dialog nor consumes a queued
    // answer.
    if (mayShow && !mayShow())
        return std::nullopt;
    ShownDialog d{
        DialogKind::Printer, {}, {}, {}, currentPrinter, next(DialogKind::Printer, std::nullopt)};
    shown.append(d);
    return d.answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                                 const QString &defaultText)
{
    // With nothing queued, the input box answers its default text.
    ShownDialog d{
        DialogKind::Input, {}, prompt, title, defaultText, next(DialogKind::Input, defaultText)};
    shown.append(d);
    return d.answer;
}

// ---- ServiceDoubles ----

ServiceDoubles::ServiceDoubles()
{
    setLauncherService(&launcher);
    setMailService(&mail);
    setWebService(&web);
    setDialogService(&dialogs);
}

ServiceDoubles::~ServiceDoubles()
{
    // Nulling the services here keeps callers from reaching doubles that are being destroyed.
    setLauncherService(nullptr);
    setMailService(nullptr);
    setWebService(nullptr);
    setDialogService(nullptr);
}

} // namespace zentrak::test
