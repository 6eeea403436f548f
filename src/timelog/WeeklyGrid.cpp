/*
 * Lays a bold caption bar across the top of a data grid: each geometry update reserves a top
 * viewport margin for the column headings plus the caption, then places both headers and the
 * caption by hand.
 */
#include "timelog/WeeklyGrid.h"

#include <QHeaderView>
#include <QLabel>

namespace zentrak {

namespace {
constexpr int kCaptionHeight = 18;
}

WeeklyGrid::WeeklyGrid(QWidget *parent) : DataGridWidget(parent), m_caption(new QLabel(this))
{
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Button);
    m_caption->setForegroundRole(QPalette::ButtonText);
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
}

void WeeklyGrid::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString WeeklyGrid::caption() const
{
    return m_caption->text();
}

void WeeklyGrid::updateGeometries()
{
    DataGridWidget::updateGeometries();
    // Room for the caption between the frame and the column headings.
    const QMargins m = viewportMargins();
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // The margin is reset only when its top differs; e.g. a visible 20-pixel header gives a top
    // margin of 38.
    if (m.top() != header + kCaptionHeight)
        setViewportMargins(m.left(), header + kCaptionHeight, m.right(), m.bottom());
    const QRect view = viewport()->geometry();
    // The header fills the band just above the viewport, under the caption.
    horizontalHeader()->setGeometry(view.left(), view.top() - header, view.width(), header);
    verticalHeader()->setGeometry(view.left() - m.left(), view.top(), m.left(), view.height());
    const int frame = frameWidth();
    // The caption spans the inside of the frame at its very top.
    m_caption->setGeometry(frame, frame, width() - 2 * frame, kCaptionHeight);
}

} // namespace zentrak
