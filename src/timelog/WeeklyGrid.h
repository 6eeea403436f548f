#pragma once

#include "platform/forms/Widgets.h"

class QLabel;

namespace zentrak {

// A weekly grid of the main window: a read-only grid with its caption in a bar across the top,
// above the column headings.
class WeeklyGrid : public DataGridWidget
{
    Q_OBJECT
public:
    explicit WeeklyGrid(QWidget *parent = nullptr);
    void setCaption(const QString &caption);
    QString caption() const;

protected:
    void updateGeometries() override;

private:
    QLabel *m_caption;
};

} // namespace zentrak
