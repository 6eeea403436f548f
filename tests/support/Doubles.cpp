/*
 * A scripted message box that answers from a queue, or with the box's default button when nothing
 * is queued, and records each box shown. A text viewer that records each file path with the file's
 * text as read at that moment.
 */
#include "support/Doubles.h"

#include <QFile>

namespace zentrak::test {

int ScriptedMessageBoxes::defaultAnswer(int buttons)
{
    // Bits 8–9 pick the default button and the low three bits the button set. For example, vbYesNo
    // with vbDefaultButton2 gives 1, which answers vbNo.
    int def = (buttons >> 8) & 0x3;
    switch (buttons & 0x7) {
    case vbOKCancel:
        return def == 1 ? vbCancel : vbOK;
    case vbAbortRetryIgnore:
        return def == 0 ? vbAbort : def == 1 ? vbRetry : vbIgnore;
    case vbYesNoCancel:
        return def == 0 ? vbYes : def == 1 ? vbNo : vbCancel;
    case vbYesNo:
        return def == 1 ? vbNo : vbYes;
    case vbRetryCancel:
        return def == 1 ? vbCancel : vbRetry;
    default:
        return vbOK;
    }
}

int ScriptedMessageBoxes::show(const QString &prompt, int buttons, const QString &title)
{
    int a = defaultAnswer(buttons);
    std::function<void()> whileShown;
    if (!m_answers.empty()) {
        a = m_answers.front().response;
        whileShown = std::move(m_answers.front().whileShown);
        m_answers.pop_front();
    }
    // The box is recorded before the whileShown callback runs, so the callback already sees it in
    // shown.
    shown.append(RecordedBox{prompt, title, buttons, a});
    if (whileShown)
        whileShown();
    return a;
}

QStringList ScriptedMessageBoxes::prompts() const
{
    QStringList out;
    for (const RecordedBox &b : shown)
        out << b.prompt;
    return out;
}

bool ScriptedMessageBoxes::containsText(const QString &fragment) const
{
    for (const auto &b : shown)
        if (b.prompt.contains(fragment))
            return true;
    return false;
}

void RecordingTextViewer::showFile(const QString &path)
{
    shown << path;
    QFile f(path);
    contents << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

} // namespace zentrak::test
