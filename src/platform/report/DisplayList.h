#pragma once

#include <QImage>
#include <QLine>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace zentrak {

enum class TextAlign : std::uint8_t { Left, Right, Center };

// A font as layouts name it: face, size in points, weight (400 regular, 700 bold, 800 extra bold).
struct ReportFont
{
    QString name = QStringLiteral("Arial");
    double size = 10.0;
    int weight = 400;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &) const = default;
};

// One drawing step of a laid-out page. Positions are twips from the paper's top left corner.
struct DisplayItem
{
    enum class Kind : std::uint8_t {
        Text,      // text in `box`
        PageCount, // the run's total page count, written in `box` with the format in `text`
        Line,      // from line.p1() to line.p2()
        Box,       // a rectangle, filled and/or outlined
        Image      // images[image] scaled into `box`
    };
    Kind kind = Kind::Text;
    TextAlign align = TextAlign::Left;
    bool wrap = false;   // text wraps at the box's width
    bool clip = false;   // text is cut at the box's edges
    bool filled = false; // a box is filled with `fill`
    QRect box;
    QLine line;
    QRgb color = 0xff000000; // text, line or outline colour
    QRgb fill = 0xffffffff;
    int pen = 0;   // line or outline width in twips; 0 for a box without outline
    int font = -1; // index into DisplayList::fonts
    int image = -1;
    QString text;
    // A text that wraps, as broken into the lines it prints on, where that differs from `text`.
    QString drawn;
    QString control; // the control the item comes from
    // A line that ends exactly at its end points; other lines have their ends squared off.
    bool flatCap = false;
};

struct DisplayPage
{
    std::vector<DisplayItem> items;
};

// Every page of one run, ready to draw on any device.
struct DisplayList
{
    int pageWidth = 12240; // twips, as oriented
    int pageHeight = 15840;
    bool landscape = false;
    std::vector<DisplayPage> pages;
    std::vector<ReportFont> fonts;
    std::vector<QImage> images;
};

} // namespace zentrak
