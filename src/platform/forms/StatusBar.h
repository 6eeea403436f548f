#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

#include <functional>
#include <optional>

namespace zentrak {

// The lock key that a panel of the status bar indicates.
enum class LockKey { None, NumLock, CapsLock };

// What the keyboard says of its lock keys: on, off, or nothing where the platform cannot tell.
struct LockKeyState
{
    std::optional<bool> numLock;
    std::optional<bool> capsLock;
};

using LockKeyReader = std::function<LockKeyState()>;

// The five-panel status bar of the record windows: the prompt, NUM, CAPS, the date and the time.
// Panels are numbered from 1 as the original control numbered them.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    ~StatusBar() override;
    // Makes `count` panels (the first stretches); the window set-up asks for five.
    void setPanelCount(int count);
    int panelCount() const { return int(m_panels.size()); }
    // A panel of fixed width after the first grows to hold its text. The first panel keeps the
    // width the window leaves it; a text too long for it is shown condensed until it fits, and one
    // that no legible condensing fits ends in "..." with the whole text as the panel's tool tip.
    void setPanelText(int panel, const QString &text);
    // The whole text given, also where the panel shows it cut.
    QString panelText(int panel) const;
    QLabel *panel(int panel) const;

    // Makes the panel an indicator of the lock key: its text shows enabled while the lock is on and
    // greyed while it is off, following the keyboard in every status bar at once. Where the
    // platform cannot tell, the text simply stays shown.
    void setPanelLockKey(int panel, LockKey key);
    LockKey panelLockKey(int panel) const;

    // The lock state of the keyboard as the windowing system reports it (X11); nothing elsewhere.
    static LockKeyState keyboardLockKeys();
    // Where the indicator panels read the lock state; an empty reader restores the keyboard's.
    // The panels shown are brought up to date at once.
    static void setLockKeyReader(LockKeyReader reader);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class LockKeyWatcher;
    void showLockKeys(const LockKeyState &state);
    // Shows the first panel's text in the room the panel has.
    void fitFirstPanel();

    QList<QLabel *> m_panels;
    QList<LockKey> m_lockKeys;
    QString m_firstText;
    bool m_fitting = false;
};

} // namespace zentrak
