#pragma once

#include "platform/forms/MessageBox.h"
#include "platform/forms/TextViewer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace zentrak::test {

// Thrown by the end-of-program handler a test installs, so the test can see the program end.
struct ProgramEnded
{
    int code;
};

// Records the files shown in the program's text window, with their text as it was when shown.
class RecordingTextViewer : public TextViewerService
{
public:
    void showFile(const QString &path) override;
    QStringList shown;
    QStringList contents;
};

struct RecordedBox
{
    QString prompt;
    QString title;
    int buttons = 0;
    int answer = 0;
    int icon() const { return buttons & 0x70; }
    int buttonSet() const { return buttons & 0x7; }
};

// Answers message boxes from a queue and records every box shown. With nothing queued a box gets
// its default button, as pressing Enter would.
class ScriptedMessageBoxes : public MessageBoxService
{
public:
    void answer(int response) { m_answers.push_back({response, {}}); }
    // The answer, given after the user did something while the box was up.
    void answer(int response, std::function<void()> whileShown)
    {
        m_answers.push_back({response, std::move(whileShown)});
    }
    int show(const QString &prompt, int buttons, const QString &title) override;

    QList<RecordedBox> shown;
    // The prompts of the boxes shown, in order.
    QStringList prompts() const;
    bool containsText(const QString &fragment) const;
    static int defaultAnswer(int buttons);

private:
    struct Answer
    {
        int response;
        std::function<void()> whileShown;
    };
    std::deque<Answer> m_answers;
};

} // namespace zentrak::test
