#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/ReportDataSource.h"
#include "platform/vb/Variant.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zentrak {

class PdfExport;
class Report;
class ReportSection;

// Twips: 1440 to the inch.
constexpr int kTwipsPerInch = 1440;

// A colour given as &HBBGGRR.
QRgb rgbFromBgr(long bgr);

enum class ReportControlKind { Label, Field, Line, Shape, Image };
// A field that shows the page number (when laid out) or the run's page count (when drawn).
enum class FieldSummary { None, PageNumber, PageCount };
enum class ImageSizing { Zoom, Stretch }; // Zoom keeps the picture's proportions, top left
enum BorderSide : int {
    BorderNone = 0,
    BorderLeft = 1,
    BorderTop = 2,
    BorderRight = 4,
    BorderBottom = 8,
    BorderAll = 15
};

// A control of a section. Declaration setters return the control so a layout can chain them.
class ReportControl
{
public:
    ReportControl(ReportSection &section, ReportControlKind kind, const QString &name);

    const QString &name() const { return m_name; }
    ReportControlKind kind() const { return m_kind; }
    ReportSection &section() const { return *m_section; }

    // Box within the section, in twips (labels, fields, shapes, images).
    QRect box() const { return m_box; }
    ReportControl &setBox(const QRect &box);
    int left() const { return m_box.left(); }
    int top() const { return m_box.top(); }
    int width() const { return m_box.width(); }
    int height() const { return m_box.height(); }
    ReportControl &setLeft(int twips);
    ReportControl &setTop(int twips);
    ReportControl &setWidth(int twips);
    ReportControl &setHeight(int twips);
    // End points of a line, in twips within the section.
    QLine line() const { return m_line; }
    ReportControl &setLine(int x1, int y1, int x2, int y2);
    // Width of lines and outlines: 1 is a thin rule (15 twips).
    double lineWeight() const { return m_lineWeight; }
    ReportControl &setLineWeight(double weight);
    long lineColor() const { return m_lineColor; }
    ReportControl &setLineColor(long bgr);

    const ReportFont &font() const { return m_font; }
    ReportControl &setFont(const ReportFont &font);
    ReportControl &setFont(const QString &name, double size, int weight = 400, bool italic = false);
    TextAlign alignment() const { return m_align; }
    ReportControl &setAlignment(TextAlign align);
    long foreColor() const { return m_foreColor; }
    ReportControl &setForeColor(long bgr);
    // A back colour makes the background opaque; without one it is transparent.
    bool hasBackColor() const { return m_hasBackColor; }
    long backColor() const { return m_backColor; }
    ReportControl &setBackColor(long bgr);
    ReportControl &setTransparent();
    int borders() const { return m_borders; }
    ReportControl &setBorders(int sides);
    bool wordWrap() const { return m_wordWrap; }
    ReportControl &setWordWrap(bool wrap);
    // A field that can grow gets as tall as its wrapped text; controls below it move down.
    bool canGrow() const { return m_canGrow; }
    ReportControl &setCanGrow(bool grow);

    // Fields.
    QString dataField() const { return m_dataField; }
    ReportControl &setDataField(const QString &column);
    QString outputFormat() const { return m_outputFormat; }
    ReportControl &setOutputFormat(const QString &pattern);
    FieldSummary summary() const { return m_summary; }
    ReportControl &setSummary(FieldSummary summary);

    // Run-time state that layouts read and write.
    bool visible() const { return m_visible; }
    ReportControl &setVisible(bool visible);
    // A label's caption is its text.
    QString caption() const { return text(); }
    ReportControl &setCaption(const QString &caption) { return setText(caption); }
    // What the control shows. Setting text shows it as given.
    QString text() const;
    ReportControl &setText(const QString &text);
    // A field's value, shown through its output format; a label's value is its caption.
    Variant value() const;
    ReportControl &setValue(const Variant &value);

    QImage picture() const { return m_picture; }
    ReportControl &setPicture(const QImage &picture);
    ImageSizing sizing() const { return m_sizing; }
    ReportControl &setSizing(ImageSizing sizing);

private:
    friend class Report;
    void requireKind(bool ok, const char *property) const;

    ReportSection *m_section;
    ReportControlKind m_kind;
    QString m_name;
    QRect m_box;
    QLine m_line;
    double m_lineWeight = 1.0;
    long m_lineColor = 0;
    ReportFont m_font;
    TextAlign m_align = TextAlign::Left;
    long m_foreColor = 0;
    long m_backColor = 0xFFFFFF;
    bool m_hasBackColor = false;
    int m_borders = BorderNone;
    bool m_wordWrap = true;
    bool m_canGrow = false;
    QString m_dataField;
    QString m_outputFormat;
    FieldSummary m_summary = FieldSummary::None;
    bool m_visible = true;
    QString m_text;
    Variant m_value;
    QImage m_picture;
    ImageSizing m_sizing = ImageSizing::Zoom;

    // Per-run caches.
    int m_fontIndex = -1;
    int m_imageIndex = -1;
    int m_slot = -1; // bound column's place in a row snapshot
};

enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
enum class NewPage { None, Before, After, BeforeAndAfter };

class ReportSection
{
public:
    ReportSection(Report &report, SectionKind kind, const QString &name, int height);
    ReportSection(const ReportSection &) = delete;
    ReportSection &operator=(const ReportSection &) = delete;

    Report &report() const { return *m_report; }
    const QString &name() const { return m_name; }
    SectionKind kind() const { return m_kind; }

    int height() const { return m_height; }
    ReportSection &setHeight(int twips);
    // A section that is not visible prints nothing, but its Format handler still runs.
    bool visible() const { return m_visible; }
    ReportSection &setVisible(bool visible);
    // The column whose change starts a new group (group headers).
    QString groupField() const { return m_groupField; }
    ReportSection &setGroupField(const QString &column);
    NewPage newPage() const { return m_newPage; }
    ReportSection &setNewPage(NewPage newPage);

    // Raised once for every instance of the section, just before it is laid out.
    std::function<void()> onFormat;

    ReportControl &addLabel(const QString &name, const QRect &box, const QString &caption = {});
    ReportControl &addField(const QString &name, const QRect &box, const QString &dataField = {});
    ReportControl &addLine(const QString &name, int x1, int y1, int x2, int y2,
                           double weight = 1.0);
    // A rectangle filled with `fillBgr`; give it borders for an outline.
    ReportControl &addShape(const QString &name, const QRect &box, long fillBgr);
    ReportControl &addImage(const QString &name, const QRect &box, const QImage &picture = {});

    const std::vector<std::unique_ptr<ReportControl>> &controls() const { return m_controls; }

private:
    ReportControl &add(ReportControlKind kind, const QString &name);

    Report *m_report;
    SectionKind m_kind;
    QString m_name;
    int m_height;
    bool m_visible = true;
    QString m_groupField;
    NewPage m_newPage = NewPage::None;
    std::vector<std::unique_ptr<ReportControl>> m_controls;
};

enum class PageOrientation { Portrait, Landscape };

// Paper and margins in twips. Letter paper by default.
struct PageSetup
{
    int paperWidth = 12240; // as held in portrait
    int paperHeight = 15840;
    PageOrientation orientation = PageOrientation::Portrait;
    int leftMargin = 1440;
    int rightMargin = 1440;
    int topMargin = 1440;
    int bottomMargin = 1440;
};

// A banded report layout and its run. A layout subclasses Report, declares its sections and
// controls in its constructor, hooks its sections' onFormat and overrides the report events. One
// run lays every page out once into the display list; printing, preview and PDF draw from that
// list.
class Report
{
public:
    enum class RunState { NotRun, Running, Done, Cancelled };

    explicit Report(const QString &name);
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &name() const { return m_name; }
    // The preview window's title; the name when empty.
    QString caption() const { return m_caption.isEmpty() ? m_name : m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    int printWidth() const { return m_printWidth; }
    void setPrintWidth(int twips) { m_printWidth = twips; }
    PageSetup &pageSetup() { return m_page; }
    const PageSetup &pageSetup() const { return m_page; }

    ReportSection &addSection(SectionKind kind, const QString &name, int height);
    // By name; an unknown name raises error 9.
    ReportSection &section(const QString &name) const;
    ReportControl &control(const QString &name) const;
    bool hasControl(const QString &name) const;
    const std::vector<std::unique_ptr<ReportSection>> &sections() const { return m_sections; }
    ReportDataControl &dataControl() { return m_data; }
    const ReportDataControl &dataControl() const { return m_data; }

    // Lays every page out, raising each event once. Later calls, also from inside an event of the
    // run itself, do nothing.
    void run();
    // Ends the run without pages (a layout that has nothing to print closes itself at report
    // start).
    void cancel() { m_cancelRequested = true; }
    RunState runState() const { return m_state; }
    bool isCancelled() const { return m_state == RunState::Cancelled; }

    // The page being laid out (1 for the first); after the run, the last page.
    int pageNumber() const { return int(m_display.pages.size()); }
    // The pages laid out so far; after the run, the total.
    int pageCount() const { return int(m_display.pages.size()); }
    const DisplayList &displayList() const { return m_display; }

protected:
    virtual void ActiveReport_ReportStart() {}
    virtual void ActiveReport_ReportEnd() {}

private:
    friend class ReportSection;
    friend class PdfExport;
    class Engine;

    QString m_name;
    QString m_caption;
    int m_printWidth = 0;
    PageSetup m_page;
    std::vector<std::unique_ptr<ReportSection>> m_sections;
    QHash<QString, ReportControl *> m_controlsByName;
    ReportDataControl m_data;
    RunState m_state = RunState::NotRun;
    bool m_cancelRequested = false;
    DisplayList m_display;
    // The run's pages as PdfExport last wrote them, with the title they carry: a second file of
    // the same run (the weekly sheets keep a copy beside the user's file) is written from these.
    QByteArray m_pdf;
    QString m_pdfTitle;
};

} // namespace zentrak
