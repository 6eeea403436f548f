#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

namespace zentrak {

// The five-panel status bar of the record windows: the prompt, NUM, CAPS, the date and the time.
// Panels are numbered from 1 as the original control numbered them.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    // Makes `count` panels (the first stretches); the window set-up asks for five.
    void setPanelCount(int count);
    int panelCount() const { return int(m_panels.size()); }
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    QLabel *panel(int panel) const;

private:
    QList<QLabel *> m_panels;
};

} // namespace zentrak
