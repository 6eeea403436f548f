#pragma once

#include "platform/forms/Dialogs.h"
#include "platform/services/Launcher.h"
#include "platform/services/Mail.h"
#include "platform/services/WebRequest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <optional>

namespace zentrak::test {

// ---- Program launching ----

struct LaunchCall
{
    enum Kind { StartDetached, StartAndWait, WaitForExit, OpenUrl };
    Kind kind = StartDetached;
    QString program;
    QStringList arguments;
    int windowStyle = 0;
    int timeoutMs = 0;
    qint64 processId = 0; // the id given out (start) or waited for
    QString url;          // OpenUrl: the URL handed to the desktop
};

// Records every start, wait and hand-off and answers from a script; starts nothing.
class RecordingLauncher : public LauncherService
{
public:
    qint64 startDetached(const QString &program, const QStringList &arguments,
                         int windowStyle) override;
    ProcessResult startAndWait(const QString &program, const QStringList &arguments,
                               int windowStyle, int timeoutMs) override;
    bool waitForExit(qint64 processId, int timeoutMs) override;
    QString findProgram(const QString &name) override;
    QString defaultApplication(const QString &mimeType) override;
    bool openUrl(const QUrl &url) override;

    QList<LaunchCall> calls;
    // The starts (detached or waited for), in order.
    QList<LaunchCall> starts() const;
    // The URLs handed to the desktop, in order.
    QStringList openedUrls() const;

    // Script. Programs (by the path as passed) in `unstartable` start nothing (id 0).
    QSet<QString> unstartable;
    // Exit code of a waited program: by program, else `exitCode`.
    QMap<QString, int> exitCodes;
    int exitCode = 0;
    // A waited program (or a wait) runs past its time-out.
    bool timesOut = false;
    // findProgram: a name listed here gives its path (an empty path: not installed); other names
    // are found at "/usr/bin/<name>" while `programsInstalled` is set.
    QMap<QString, QString> programs;
    bool programsInstalled = true;
    // defaultApplication: by MIME type, else `defaultViewer` ("" means nothing is registered).
    QMap<QString, QString> applications;
    QString defaultViewer = QStringLiteral("zentrak-test-viewer.desktop");
    // The answer of openUrl.
    bool openUrlResult = true;
    qint64 nextProcessId = 4000;
};

// ---- Mail ----

enum class MailStep { LogOn, LogOff, Resolve, Send };

struct SentMail
{
    MailMessage message;
    bool showDialog = true;
    long error = 0; // the number raised for this send, 0 when it was handed over
};

// Records every log-on, resolution and message; each step can be scripted to raise an error.
// Unscripted, log-on succeeds, and resolution refuses what is no mail address (32014) as the
// real service does.
class RecordingMail : public MailService
{
public:
    void logOn(const MailLogOn &request) override;
    void logOff() override;
    void resolve(MailMessage &message) override;
    void send(const MailMessage &message, bool showDialog) override;

    // The next call of the step raises this number (queued per step).
    void raiseOn(MailStep step, long number);

    QList<MailLogOn> logOns;
    int logOffs = 0;
    QList<MailMessage> resolved;
    QList<SentMail> messages; // every send, failed ones included
    bool resolveChecksAddress = true;

private:
    void raiseIfScripted(MailStep step, SentMail *record = nullptr);
    std::map<MailStep, std::deque<long>> m_errors;
};

// ---- Web ----

struct WebCall
{
    QString url;
    QString path; // downloadToFile: the target file
    int timeoutMs = 0;
    bool download = false;
};

// Serves canned pages and files by exact URL; any other URL gets nothing (an empty page, a failed
// download that leaves no file).
class ScriptedWeb : public WebService
{
public:
    QString openUrl(const QString &url, int timeoutMs) override;
    bool downloadToFile(const QString &url, const QString &path, int timeoutMs) override;

    void setPage(const QString &url, const QByteArray &content) { m_pages[url] = content; }
    void setPage(const QString &url, const QString &text) { m_pages[url] = text.toUtf8(); }
    void removePage(const QString &url) { m_pages.remove(url); }

    QList<WebCall> requests;
    QStringList requestedUrls() const;

private:
    QMap<QString, QByteArray> m_pages;
};

// ---- Dialogs ----

enum class DialogKind { Open, Save, Printer, Input };

struct ShownDialog
{
    DialogKind kind = DialogKind::Open;
    FileDialogRequest request; // file dialogs
    QString prompt;            // input box
    QString title;             // input box (file dialogs: request.title)
    QString text;              // input box default, or the printer offered
    std::optional<QString> answer;
};

// Answers dialogs from a queue per kind and records every dialog shown. With nothing queued a file
// or printer dialog is cancelled and an input box returns its default text (Enter).
class ScriptedDialogs : public DialogService
{
public:
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    // A dialog that may not show is not shown and answers nothing.
    std::optional<QString> printerSetup(const QString &currentPrinter,
                                        const std::function<bool()> &mayShow) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;

    void answer(DialogKind kind, const QString &value) { m_answers[kind].push_back(value); }
    void cancel(DialogKind kind) { m_answers[kind].push_back(std::nullopt); }

    QList<ShownDialog> shown;

private:
    std::optional<QString> next(DialogKind kind, std::optional<QString> fallback);
    std::map<DialogKind, std::deque<std::optional<QString>>> m_answers;
};

// Installs all four doubles for its lifetime.
struct ServiceDoubles
{
    ServiceDoubles();
    ~ServiceDoubles();
    ServiceDoubles(const ServiceDoubles &) = delete;
    ServiceDoubles &operator=(const ServiceDoubles &) = delete;

    RecordingLauncher launcher;
    RecordingMail mail;
    ScriptedWeb web;
    ScriptedDialogs dialogs;
};

} // namespace zentrak::test
