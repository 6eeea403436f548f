/*
 * Turns a report's display list into painting on a Qt device. Report font names become local
 * families and QFonts sized in twips, and two fit tests tell whether a text fits on one line,
 * first by a cheap bound on its widest character and then by a measurement cached per font.
 * displayPageLayout turns the list's paper into a QPageLayout, and paintDisplayPages scales the
 * painter from twips to the device's logical dpi and draws each page's items in order.
 * drawDisplayPage draws one page on a painter its caller has already scaled.
 */
#include "platform/report/ReportRenderer.h"

#include "platform/report/ReportFormat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace zentrak {

QString mapFontFamily(const QString &name)
{
    static const struct
    {
        const char *windows;
        const char *here;
    } map[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "DejaVu Sans"},
    };
    for (const auto &m : map) {
        if (name.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.here);
    }
    return name;
}

QFont reportQFont(const ReportFont &font)
{
    QFont f(mapFontFamily(font.name));
    // The size is set in the painter's twip units, 20 to a point: a size of 10 gives 200, and a
    // size too small to round to 1 still gives 1.
    f.setPixelSize(std::max(1, qRound(font.size * 20.0)));
    // Weights are held to the 100 to 900 range that QFont takes: 0 becomes 100 and 1000 becomes
    // 900.
    f.setWeight(QFont::Weight(std::clamp(font.weight, 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Unhinted outlines measure alike at every scale, so what fits when laid out fits when drawn.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

struct FontWidths
{
    // -1 means not yet measured, since maxWidth never gives a negative width.
    double widest = -1; // the largest advance of any character
    // Measured advances of whole texts in this font, keyed by the text.
    QHash<QString, double> texts;
};

// Characters that every report face has and draws at most at its widest advance: no control
// character, nothing a fallback face would draw.
bool plainLatin(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Rejects the control characters below 0x20, DEL and 0x80 to 0x9F, and anything beyond
        // Latin-1 (0xFF).
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF)
            return false;
    }
    return true;
}

FontWidths &widthsOf(const QFont &font)
{
    static QHash<QFont, FontWidths> fonts;
    // operator[] makes an entry with widest -1 the first time a font is seen, so maxWidth is asked
    // once per font.
    FontWidths &w = fonts[font];
    if (w.widest < 0)
        w.widest = QFontMetricsF(font).maxWidth();
    return w;
}

} // namespace

bool plainlyFitsOnOneLine(const QFont &font, const QString &text, double width)
{
    // A bound only: with 10 characters and a widest advance of 120, 10 × 120 = 1200 fits a width
    // of 1440 without measuring. False does not prove that the text is too wide.
    return double(text.size()) * widthsOf(font).widest <= width && plainLatin(text);
}

bool fitsOnOneLine(const QFont &font, const QString &text, double width)
{
    FontWidths &w = widthsOf(font);
    if (double(text.size()) * w.widest <= width && plainLatin(text))
        return true;
    auto it = w.texts.constFind(text);
    if (it == w.texts.cend()) {
        // At 4096 texts the whole cache is emptied, not one entry dropped; the next text is then
        // measured afresh.
        if (w.texts.size() >= 4096)
            w.texts.clear();
        it = w.texts.insert(text, QFontMetricsF(font).horizontalAdvance(text));
    }
    return *it <= width;
}

QPageLayout displayPageLayout(const DisplayList &list)
{
    // A landscape list's width and height are swapped into a portrait size that the Landscape
    // orientation turns back: a list 16838 wide and 11906 high gives 595 × 841 points, which the
    // fuzzy match can take for a standard paper. The division by 20 truncates.
    const int w = list.landscape ? list.pageHeight : list.pageWidth;
    const int h = list.landscape ? list.pageWidth : list.pageHeight;
    // Points are twentieths of twips; a standard paper is matched by its size.
    const QPageSize size(QSize(w / 20, h / 20), QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, list.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

namespace {

void drawPage(QPainter &p, const DisplayList &list, int pageIndex, const std::vector<QFont> &fonts)
{
    const DisplayPage &page = list.pages[std::size_t(pageIndex)];
    const std::vector<DisplayItem> &items = page.items;
    std::vector<QLine> rules;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DisplayItem &it = items[i];
        switch (it.kind) {
        case DisplayItem::Kind::Text:
        case DisplayItem::Kind::PageCount: {
            // A page count's text is the format applied to the list's total pages; a text item
            // draws its laid-out lines in drawn when there are any, otherwise its raw text.
            const QString text = it.kind == DisplayItem::Kind::PageCount
                                     ? formatReportValue(Variant(int(list.pages.size())), it.text)
                                 : it.drawn.isEmpty() ? it.text
                                                      : it.drawn;
            int flags = Qt::AlignTop;
            flags |= it.align == TextAlign::Right    ? Qt::AlignRight
                     : it.align == TextAlign::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
            // A text broken into its lines when it was laid out is drawn as broken.
            if (it.wrap && it.drawn.isEmpty())
                flags |= Qt::TextWordWrap;
            // Without clipping a text may run outside its box.
            if (!it.clip)
                flags |= Qt::TextDontClip;
            // it.font indexes list.fonts, and the fonts vector is built from it in the same order.
            p.setFont(fonts[std::size_t(it.font)]);
            p.setPen(QColor::fromRgb(it.color));
            p.drawText(QRectF(it.box), flags, text);
            break;
        }
        case DisplayItem::Kind::Line: {
            // Rules drawn one after another in one pen are stroked as one path: the same marks,
            // with a pen set and a stroke written once.
            rules.assign(1, it.line);
            // Following lines are merged while colour, pen width and cap match; i moves past each
            // merged item, so the outer loop does not draw it again.
            while (i + 1 < items.size()) {
                const DisplayItem &next = items[i + 1];
                if (next.kind != DisplayItem::Kind::Line || next.color != it.color ||
                    next.pen != it.pen || next.flatCap != it.flatCap)
                    break;
                rules.push_back(next.line);
                ++i;
            }
            p.setPen(QPen(QColor::fromRgb(it.color), it.pen, Qt::SolidLine,
                          it.flatCap ? Qt::FlatCap : Qt::SquareCap));
            p.drawLines(rules.data(), int(rules.size()));
            break;
        }
        case DisplayItem::Kind::Box:
            // The fill goes first so the outline stays on top; a pen width of 0 draws no outline.
            if (it.filled)
                p.fillRect(it.box, QColor::fromRgb(it.fill));
            if (it.pen > 0) {
                p.setPen(QPen(QColor::fromRgb(it.color), it.pen, Qt::SolidLine, Qt::SquareCap,
                              Qt::MiterJoin));
                // Otherwise drawRect would fill with whatever brush the painter last had.
                p.setBrush(Qt::NoBrush);
                p.drawRect(it.box);
            }
            break;
        case DisplayItem::Kind::Image:
            p.drawImage(QRectF(it.box), list.images[std::size_t(it.image)]);
            break;
        }
    }
}

std::vector<QFont> fontsOf(const DisplayList &list)
{
    std::vector<QFont> fonts;
    fonts.reserve(list.fonts.size());
    for (const ReportFont &f : list.fonts)
        fonts.push_back(reportQFont(f));
    return fonts;
}

} // namespace

void drawDisplayPage(QPainter &painter, const DisplayList &list, int pageIndex)
{
    // Builds the fonts on every call; paintDisplayPages builds them once for all its pages.
    drawPage(painter, list, pageIndex, fontsOf(list));
}

void paintDisplayPages(QPainter &painter, QPagedPaintDevice &device, const DisplayList &list,
                       int first, int last)
{
    const std::vector<QFont> fonts = fontsOf(list);
    // Twips are 1440 to the inch: a 96 dpi device scales by 96 / 1440 ≈ 0.067, a 1200 dpi printer
    // by 0.833.
    const double sx = device.logicalDpiX() / 1440.0;
    const double sy = device.logicalDpiY() / 1440.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = first; i <= last; ++i) {
        // Beginning the painter already opened the first page, so newPage comes only between
        // pages.
        if (i > first)
            device.newPage();
        // Saving and restoring keeps the scale from compounding from one page to the next.
        painter.save();
        painter.scale(sx, sy);
        drawPage(painter, list, i, fonts);
        painter.restore();
    }
}

} // namespace zentrak
