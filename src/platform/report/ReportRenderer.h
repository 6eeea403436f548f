#pragma once

#include "platform/report/DisplayList.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPageLayout;

namespace zentrak {

// The face that stands in for a Windows font name on this system ("Arial" -> "Liberation Sans").
QString mapFontFamily(const QString &name);
// A font sized in twips (a point is 20 twips), so text measures alike on every device.
QFont reportQFont(const ReportFont &font);

// The paper of a display list, without margins, for a printer or a PDF writer.
QPageLayout displayPageLayout(const DisplayList &list);

// Draws one page on a painter whose units are twips.
void drawDisplayPage(QPainter &painter, const DisplayList &list, int pageIndex);
// Draws pages first..last (0-based, inclusive) on a paged device that is already set to the
// list's paper; the painter must be active on that device.
void paintDisplayPages(QPainter &painter, QPagedPaintDevice &device, const DisplayList &list,
                       int first, int last);

} // namespace zentrak
