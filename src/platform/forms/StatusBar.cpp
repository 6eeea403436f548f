#include "platform/forms/StatusBar.h"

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
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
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
