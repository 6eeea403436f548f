#pragma once

#include "platform/forms/MessageBox.h"

#include <QList>
#include <QString>
#include <deque>

namespace zentrak::test {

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
    void answer(int response) { m_answers.push_back(response); }
    int show(const QString &prompt, int buttons, const QString &title) override;

    QList<RecordedBox> shown;
    bool containsText(const QString &fragment) const;
    static int defaultAnswer(int buttons);

private:
    std::deque<int> m_answers;
};

} // namespace zentrak::test
