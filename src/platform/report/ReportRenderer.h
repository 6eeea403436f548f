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

// True when the text, on one line in the font, is no wider than `width` (in the font's units). The
// widths are remembered for the process, since the same captions and figures come back on every
// page of every run; a short text of plain Latin characters is not measured at all.
bool fitsOnOneLine(const QFont &font, const QString &text, double width);
// True when the text plainly fits on one line without being measured: a short text of plain Latin
// characters, each no wider than the font's widest. False says nothing.
bool plainlyFitsOnOneLine(const QFont &font, const QString &text, double width);

// The paper of a display list, without margins, for a printer or a PDF writer.
QPageLayout displayPageLayout(const DisplayList &list);

// Draws one page on a painter whose units are twips.
void drawDisplayPage(QPainter &painter, const DisplayList &list, int pageIndex);
// Draws pages first..last (0-based, inclusive) on a paged device that is already set to the
// list's paper; the painter must be active on that device.
void paintDisplayPages(QPainter &painter, QPagedPaintDevice &device, const DisplayList &list,
                       int first, int last);

} // namespace zentrak
