#include "platform/forms/StatusBar.h"

#include <QFontMetrics>

namespace zentrak {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setPanelCount(1);
}

void StatusBar::setPanelCount(int count)
{
    while (m_panels.size() < count) {
        auto *l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // A pixel between the frame and the text, as the system's panels keep: the narrow panels
        // (the date's, the time's) were sized for their text with no more room than that.
        l->setIndent(1);
        if (m_panels.isEmpty())
            addWidget(l, 1);
        else
            addPermanentWidget(l);
        m_panels.append(l);
    }
    while (m_panels.size() > count) {
        QLabel *l = m_panels.takeLast();
        removeWidget(l);
        delete l;
    }
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    if (panel < 1 || panel > m_panels.size())
        return;
    QLabel *l = m_panels[panel - 1];
    l->setText(text);
    // A panel of fixed width after the first (the lock keys', the date's, the time's) grows to
    // hold its whole text: the widths were made for a narrower font than this system's. The
    // first panel's text is a prompt of any length; it stays as wide as the window leaves it.
    if (panel > 1 && l->minimumWidth() == l->maximumWidth() && l->maximumWidth() > 0) {
        const QFontMetrics fm(l->font());
        const int needed = fm.horizontalAdvance(text) + 2 * (l->frameWidth() + l->indent());
        if (needed > l->maximumWidth())
            l->setFixedWidth(needed);
    }
}

QString StatusBar::panelText(int panel) const
{
    if (panel >= 1 && panel <= m_panels.size())
        return m_panels[panel - 1]->text();
    return {};
}

QLabel *StatusBar::panel(int panel) const
{
    if (panel >= 1 && panel <= m_panels.size())
        return m_panels[panel - 1];
    return nullptr;
}

} // namespace zentrak
