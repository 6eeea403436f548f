#include "platform/report/Report.h"

#include "platform/forms/Layout.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportRenderer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zentrak {

QRgb rgbFromBgr(long bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------------------
// Controls

ReportControl::ReportControl(ReportSection &section, ReportControlKind kind, const QString &name)
    : m_section(&section), m_kind(kind), m_name(name)
{}

void ReportControl::requireKind(bool ok, const char *property) const
{
    if (!ok)
        throw VbError(vberr::PropertyNotSupported, errorText(vberr::PropertyNotSupported),
                      m_name + '.' + QLatin1String(property));
}

ReportControl &ReportControl::setBox(const QRect &box)
{
    m_box = box;
    return *this;
}

ReportControl &ReportControl::setLeft(int twips)
{
    m_box.moveLeft(twips);
    return *this;
}

ReportControl &ReportControl::setTop(int twips)
{
    m_box.moveTop(twips);
    return *this;
}

ReportControl &ReportControl::setWidth(int twips)
{
    m_box.setWidth(twips);
    return *this;
}

ReportControl &ReportControl::setHeight(int twips)
{
    m_box.setHeight(twips);
    return *this;
}

ReportControl &ReportControl::setLine(int x1, int y1, int x2, int y2)
{
    requireKind(m_kind == ReportControlKind::Line, "Line");
    m_line = QLine(x1, y1, x2, y2);
    return *this;
}

ReportControl &ReportControl::setLineWeight(double weight)
{
    m_lineWeight = weight;
    return *this;
}

ReportControl &ReportControl::setLineColor(long bgr)
{
    m_lineColor = bgr;
    return *this;
}

ReportControl &ReportControl::setFont(const ReportFont &font)
{
    m_font = font;
    m_fontIndex = -1;
    return *this;
}

ReportControl &ReportControl::setFont(const QString &name, double size, int weight, bool italic)
{
    ReportFont f;
    f.name = name;
    f.size = size;
    f.weight = weight;
    f.italic = italic;
    return setFont(f);
}

ReportControl &ReportControl::setAlignment(TextAlign align)
{
    m_align = align;
    return *this;
}

ReportControl &ReportControl::setForeColor(long bgr)
{
    m_foreColor = bgr;
    return *this;
}

ReportControl &ReportControl::setBackColor(long bgr)
{
    m_backColor = bgr;
    m_hasBackColor = true;
    return *this;
}

ReportControl &ReportControl::setTransparent()
{
    m_hasBackColor = false;
    return *this;
}

ReportControl &ReportControl::setBorders(int sides)
{
    m_borders = sides & BorderAll;
    return *this;
}

ReportControl &ReportControl::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    return *this;
}

ReportControl &ReportControl::setCanGrow(bool grow)
{
    m_canGrow = grow;
    return *this;
}

ReportControl &ReportControl::setDataField(const QString &column)
{
    requireKind(m_kind == ReportControlKind::Field, "DataField");
    m_dataField = column;
    return *this;
}

ReportControl &ReportControl::setOutputFormat(const QString &pattern)
{
    requireKind(m_kind == ReportControlKind::Field, "OutputFormat");
    m_outputFormat = pattern;
    if (m_value.isNumeric() || m_value.isDate())
        m_text = formatReportValue(m_value, m_outputFormat);
    return *this;
}

ReportControl &ReportControl::setSummary(FieldSummary summary)
{
    requireKind(m_kind == ReportControlKind::Field, "SummaryType");
    m_summary = summary;
    return *this;
}

ReportControl &ReportControl::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

QString ReportControl::text() const
{
    requireKind(m_kind == ReportControlKind::Label || m_kind == ReportControlKind::Field, "Text");
    return m_text;
}

ReportControl &ReportControl::setText(const QString &text)
{
    requireKind(m_kind == ReportControlKind::Label || m_kind == ReportControlKind::Field, "Text");
    m_text = text;
    m_value = Variant(text);
    return *this;
}

Variant ReportControl::value() const
{
    requireKind(m_kind == ReportControlKind::Label || m_kind == ReportControlKind::Field, "Value");
    if (m_kind == ReportControlKind::Label)
        return Variant(m_text);
    return m_value;
}

ReportControl &ReportControl::setValue(const Variant &value)
{
    requireKind(m_kind == ReportControlKind::Field || m_kind == ReportControlKind::Label, "Value");
    if (m_kind == ReportControlKind::Label)
        return setText(value.str());
    m_value = value;
    m_text = formatReportValue(value, m_outputFormat);
    return *this;
}

ReportControl &ReportControl::setPicture(const QImage &picture)
{
    requireKind(m_kind == ReportControlKind::Image, "Picture");
    m_picture = picture;
    m_imageIndex = -1;
    return *this;
}

ReportControl &ReportControl::setSizing(ImageSizing sizing)
{
    requireKind(m_kind == ReportControlKind::Image, "SizeMode");
    m_sizing = sizing;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Sections

ReportSection::ReportSection(Report &report, SectionKind kind, const QString &name, int height)
    : m_report(&report), m_kind(kind), m_name(name), m_height(height)
{}

ReportSection &ReportSection::setHeight(int twips)
{
    m_height = std::max(0, twips);
    return *this;
}

ReportSection &ReportSection::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportSection &ReportSection::setGroupField(const QString &column)
{
    m_groupField = column;
    return *this;
}

ReportSection &ReportSection::setNewPage(NewPage newPage)
{
    m_newPage = newPage;
    return *this;
}

ReportControl &ReportSection::add(ReportControlKind kind, const QString &name)
{
    if (m_report->m_controlsByName.contains(name))
        throw std::invalid_argument("report control declared twice: " + name.toStdString());
    m_controls.push_back(std::make_unique<ReportControl>(*this, kind, name));
    ReportControl &c = *m_controls.back();
    m_report->m_controlsByName.insert(name, &c);
    return c;
}

ReportControl &ReportSection::addLabel(const QString &name, const QRect &box,
                                       const QString &caption)
{
    return add(ReportControlKind::Label, name).setBox(box).setText(caption);
}

ReportControl &ReportSection::addField(const QString &name, const QRect &box,
                                       const QString &dataField)
{
    ReportControl &c = add(ReportControlKind::Field, name).setBox(box);
    if (!dataField.isEmpty())
        c.setDataField(dataField);
    return c;
}

ReportControl &ReportSection::addLine(const QString &name, int x1, int y1, int x2, int y2,
                                      double weight)
{
    return add(ReportControlKind::Line, name).setLine(x1, y1, x2, y2).setLineWeight(weight);
}

ReportControl &ReportSection::addShape(const QString &name, const QRect &box, long fillBgr)
{
    return add(ReportControlKind::Shape, name).setBox(box).setBackColor(fillBgr);
}

ReportControl &ReportSection::addImage(const QString &name, const QRect &box, const QImage &picture)
{
    return add(ReportControlKind::Image, name).setBox(box).setPicture(picture);
}

// ---------------------------------------------------------------------------------------------
// The report

Report::Report(const QString &name) : m_name(name) {}

Report::~Report() = default;

ReportSection &Report::addSection(SectionKind kind, const QString &name, int height)
{
    m_sections.push_back(std::make_unique<ReportSection>(*this, kind, name, height));
    return *m_sections.back();
}

ReportSection &Report::section(const QString &name) const
{
    for (const auto &s : m_sections) {
        if (s->name() == name)
            return *s;
    }
    throw VbError(vberr::SubscriptOutOfRange, errorText(vberr::SubscriptOutOfRange),
                  m_name + '.' + name);
}

ReportControl &Report::control(const QString &name) const
{
    ReportControl *c = m_controlsByName.value(name);
    if (!c)
        throw VbError(vberr::SubscriptOutOfRange, errorText(vberr::SubscriptOutOfRange),
                      m_name + '.' + name);
    return *c;
}

bool Report::hasControl(const QString &name) const
{
    return m_controlsByName.contains(name);
}

// Lays the sections out page by page. Every section instance is bound, formatted (its handler
// runs exactly once) and then placed. A section that does not fit the rest of the page starts a
// new one, unless the page holds nothing but its headings: then it begins there and runs on. One
// that grew taller than a whole page is split, its grown text running on over as many pages as it
// needs, each with its page footer and header; one taller by design is cut at the foot of the
// body. Nothing of the body prints over the page footer, and no text past its box's right edge.
class Report::Engine
{
public:
    explicit Engine(Report &report) : r(report), d(report.m_display) {}

    void layout();

private:
    struct CancelRun
    {
    };
    struct Group
    {
        ReportSection *header = nullptr;
        ReportSection *footer = nullptr;
        int slot = -1;
    };
    using Row = std::vector<Variant>;

    void collectSections();
    int slotFor(const QString &column);
    void takeRow(Row &row);
    std::size_t firstChangedGroup(const Row &before, const Row &after) const;

    void bind(ReportSection &s, const Row &row);
    void format(ReportSection &s);
    void placeBody(ReportSection &s, const Row &row);
    void placeOverPages(ReportSection &s, int height, bool split);
    void placePart(const std::vector<DisplayItem> &strip, int from, int to, bool cut, bool last);
    int partEnd(int from, int room) const;
    void placePageHeader();
    void beginPage();
    void endPage();
    void breakPage();

    // A text broken into the lines it prints on: the lines joined by line breaks, and how many.
    struct BrokenText
    {
        QString text;
        int lines = 0;
    };
    // How a section prints: per control, how far it moves down and how much it grows, and the
    // lines of each growing text that had to be broken to be measured, kept for drawing and for
    // cutting between pages, so that such a text is broken once.
    struct Measure
    {
        std::vector<int> shift;
        std::vector<int> grown;
        std::vector<BrokenText> broken;
        int height = 0;
    };

    int measure(ReportSection &s, Measure &m);
    std::vector<DisplayItem> &out() { return sink ? *sink : d.pages.back().items; }
    void emitSection(ReportSection &s, int top, const Measure &m);
    void emitControl(ReportControl &c, int dx, int dy, const BrokenText *broken = nullptr);
    void emitBorders(const ReportControl &c, const QRect &box);
    QString controlText(const ReportControl &c) const;
    int fontIndex(ReportControl &c);
    BrokenText breakText(int font, const QString &text, int width) const;
    struct LineMetrics
    {
        double height = 0;
        double step = 0;
    };
    const LineMetrics &lineMetrics(int font);
    int textHeight(int font, int lines);
    static bool below(const ReportControl &c, int sectionHeight);

    Report &r;
    DisplayList &d;
    ReportDataSource *src = nullptr;
    ReportSection *reportHeader = nullptr;
    ReportSection *pageHeader = nullptr;
    ReportSection *detail = nullptr;
    ReportSection *pageFooter = nullptr;
    ReportSection *reportFooter = nullptr;
    std::vector<Group> groups;

    QStringList slotNames;       // lower-case column of each slot
    std::vector<int> slotColumn; // the source's column of each slot
    Row cur, prev, placed;
    bool haveRow = false;

    int paperW = 0, paperH = 0;
    int y = 0, bodyBottom = 0;
    int pageHeaderHeight = 0; // as last placed
    bool bodyStarted = false, breakPending = false;
    // Nothing but the report header and the page header is on the page yet: a section that does
    // not fit the rest of such a page begins on it all the same, since a page break here would
    // leave a page of headings alone.
    bool headingsOnly = true;

    // A section laid out apart from the page (to be placed over several pages) is drawn here.
    std::vector<DisplayItem> *sink = nullptr;
    // What a cut between pages must not run through: the lines of text and the pictures of the
    // section being placed over pages, from its top; and the lines of each text item of it.
    struct TextLine
    {
        int start = 0;
        int length = 0;
        int top = 0; // from the item's top
        int bottom = 0;
    };
    std::vector<std::pair<int, int>> solid;
    // The lines of the growing texts among them.
    std::vector<std::pair<int, int>> growing;
    std::vector<std::vector<TextLine>> textLines;

    std::vector<QFont> qfonts;
    std::vector<LineMetrics> lineMetricsOf; // per font, once measured
    Measure frame;                          // the page header or footer being placed
    Measure body;                           // the section of the body being placed
};

void Report::run()
{
    if (m_state != RunState::NotRun)
        return;
    m_state = RunState::Running;
    m_cancelRequested = false;
    m_display = DisplayList{};
    m_pdf.clear();
    try {
        Engine(*this).layout();
        m_state = m_cancelRequested ? RunState::Cancelled : RunState::Done;
    } catch (...) {
        m_state = RunState::Cancelled;
        m_display.pages.clear();
        throw;
    }
    if (m_state == RunState::Cancelled)
        m_display.pages.clear();
}

void Report::Engine::collectSections()
{
    std::vector<ReportSection *> headers;
    std::vector<ReportSection *> footers;
    for (const auto &s : r.m_sections) {
        switch (s->kind()) {
        case SectionKind::ReportHeader:
            reportHeader = s.get();
            break;
        case SectionKind::PageHeader:
            pageHeader = s.get();
            break;
        case SectionKind::GroupHeader:
            headers.push_back(s.get());
            break;
        case SectionKind::Detail:
            detail = s.get();
            break;
        case SectionKind::GroupFooter:
            footers.push_back(s.get());
            break;
        case SectionKind::PageFooter:
            pageFooter = s.get();
            break;
        case SectionKind::ReportFooter:
            reportFooter = s.get();
            break;
        }
    }
    // Footers close in the reverse order of their headers: the first footer is the innermost's.
    for (std::size_t i = 0; i < headers.size(); ++i) {
        Group g;
        g.header = headers[i];
        const std::size_t fromInner = headers.size() - 1 - i;
        if (fromInner < footers.size())
            g.footer = footers[fromInner];
        if (!g.header->groupField().isEmpty())
            g.slot = slotFor(g.header->groupField());
        groups.push_back(g);
    }
    for (const auto &s : r.m_sections) {
        for (const auto &c : s->controls()) {
            c->m_fontIndex = -1;
            c->m_imageIndex = -1;
            c->m_slot = c->kind() == ReportControlKind::Field && !c->dataField().isEmpty()
                            ? slotFor(c->dataField())
                            : -1;
        }
    }
}

int Report::Engine::slotFor(const QString &column)
{
    const QString key = column.toLower();
    const qsizetype at = slotNames.indexOf(key);
    if (at >= 0)
        return int(at);
    slotNames.append(key);
    slotColumn.push_back(src ? src->columnIndex(column) : -1);
    return int(slotNames.size() - 1);
}

void Report::Engine::takeRow(Row &row)
{
    row.resize(slotColumn.size());
    for (std::size_t i = 0; i < slotColumn.size(); ++i) {
        if (slotColumn[i] < 0)
            throw VbError(vberr::ItemNotInCollection, errorText(vberr::ItemNotInCollection),
                          r.name() + ':' + slotNames[qsizetype(i)]);
        row[i] = src->value(slotColumn[i]);
    }
}

static bool sameGroupValue(const Variant &a, const Variant &b)
{
    const bool aNone = a.isNull() || a.isEmpty();
    const bool bNone = b.isNull() || b.isEmpty();
    if (aNone || bNone)
        return aNone == bNone;
    // Text compares without regard to case, as the queries sort it: "Acme" and "ACME" are one
    // group.
    if (a.isString() || b.isString())
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

std::size_t Report::Engine::firstChangedGroup(const Row &before, const Row &after) const
{
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const int slot = groups[i].slot;
        if (slot >= 0 && !sameGroupValue(before[slot], after[slot]))
            return i;
    }
    return groups.size();
}

void Report::Engine::layout()
{
    const PageSetup &ps = r.m_page;
    const bool landscape = ps.orientation == PageOrientation::Landscape;
    paperW = landscape ? ps.paperHeight : ps.paperWidth;
    paperH = landscape ? ps.paperWidth : ps.paperHeight;
    d.pageWidth = paperW;
    d.pageHeight = paperH;
    d.landscape = landscape;

    ReportDataControl &data = r.m_data;
    if (!data.source() && !data.sql().isEmpty() && reportDataSourceOpener())
        data.setSource(reportDataSourceOpener()(data.connectionString(), data.sql()));
    src = data.source();
    if (src)
        src->moveFirst();
    collectSections();

    r.ActiveReport_ReportStart();
    if (r.m_cancelRequested)
        return;

    try {
        haveRow = src && !src->eof();
        if (haveRow)
            takeRow(cur);
        beginPage();
        if (reportHeader)
            placeBody(*reportHeader, cur);
        placePageHeader();
        if (haveRow) {
            std::size_t changed = 0;
            for (;;) {
                for (std::size_t i = changed; i < groups.size(); ++i)
                    placeBody(*groups[i].header, cur);
                if (detail)
                    placeBody(*detail, cur);
                prev = cur;
                src->moveNext();
                const bool more = !src->eof();
                if (more) {
                    takeRow(cur);
                    changed = firstChangedGroup(prev, cur);
                } else {
                    changed = 0;
                }
                for (std::size_t i = groups.size(); i-- > changed;) {
                    if (groups[i].footer)
                        placeBody(*groups[i].footer, prev);
                }
                if (!more)
                    break;
            }
        }
        if (reportFooter)
            placeBody(*reportFooter, haveRow ? prev : cur);
        endPage();
    } catch (const CancelRun &) {
        return;
    }
    r.ActiveReport_ReportEnd();
}

void Report::Engine::bind(ReportSection &s, const Row &row)
{
    if (!haveRow || row.empty())
        return;
    for (const auto &c : s.controls()) {
        if (c->m_slot >= 0)
            c->setValue(row[c->m_slot]);
    }
}

void Report::Engine::format(ReportSection &s)
{
    if (s.onFormat)
        s.onFormat();
    if (r.m_cancelRequested)
        throw CancelRun{};
}

void Report::Engine::beginPage()
{
    d.pages.emplace_back();
    y = r.m_page.topMargin;
    bodyStarted = false;
    headingsOnly = true;
    const int footer = pageFooter && pageFooter->visible() ? pageFooter->height() : 0;
    bodyBottom = paperH - r.m_page.bottomMargin - footer;
}

void Report::Engine::placePageHeader()
{
    if (!pageHeader)
        return;
    bind(*pageHeader, cur);
    format(*pageHeader);
    pageHeaderHeight = 0;
    if (!pageHeader->visible() || pageHeader->height() <= 0)
        return;
    const int h = measure(*pageHeader, frame);
    emitSection(*pageHeader, y, frame);
    y += h;
    pageHeaderHeight = h;
}

void Report::Engine::endPage()
{
    if (!pageFooter)
        return;
    bind(*pageFooter, placed.empty() ? cur : placed);
    format(*pageFooter);
    if (!pageFooter->visible() || pageFooter->height() <= 0)
        return;
    const int h = measure(*pageFooter, frame);
    emitSection(*pageFooter, paperH - r.m_page.bottomMargin - h, frame);
}

void Report::Engine::breakPage()
{
    endPage();
    beginPage();
    placePageHeader();
}

void Report::Engine::placeBody(ReportSection &s, const Row &row)
{
    bind(s, row);
    format(s);
    if (!s.visible() || s.height() <= 0)
        return;
    const bool before = s.newPage() == NewPage::Before || s.newPage() == NewPage::BeforeAndAfter;
    if ((before || breakPending) && bodyStarted)
        breakPage();
    breakPending = false;
    const int h = measure(s, body);
    // Only text that grew runs on over pages: a section taller than a page by design, whatever
    // its growing fields hold, is cut as one that may not grow.
    const bool grew = h > s.height();
    const bool fitsAPage = h <= bodyBottom - r.m_page.topMargin - pageHeaderHeight;
    bool split = grew;
    if (y + h > bodyBottom && bodyStarted) {
        if (headingsOnly) {
            // Below the report header: one that would fit a page of its own runs on from here,
            // as one whose text grew.
            split = grew || fitsAPage;
        } else if (fitsAPage || !grew) {
            // A section that fits a page of its own starts one. One taller than that whose text
            // grew starts here and runs on; any other is cut, on a page of its own.
            breakPage();
        }
    }
    const bool heading = &s == reportHeader;
    if (y + h <= bodyBottom) {
        emitSection(s, y, body);
        y += h;
        bodyStarted = true;
        headingsOnly = headingsOnly && heading;
    } else {
        placeOverPages(s, h, split);
    }
    placed = row;
    breakPending = s.newPage() == NewPage::After || s.newPage() == NewPage::BeforeAndAfter;
}

// Places a section taller than the rest of the page. Split, its parts go on this page and the
// pages after it, each cut between two lines of text and above a picture; not split, it keeps
// what fits above the page footer.
void Report::Engine::placeOverPages(ReportSection &s, int height, bool split)
{
    std::vector<DisplayItem> strip;
    sink = &strip;
    emitSection(s, 0, body);
    sink = nullptr;

    solid.clear();
    growing.clear();
    textLines.assign(strip.size(), {});
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const DisplayItem &it = strip[i];
        if (it.kind == DisplayItem::Kind::Image || it.kind == DisplayItem::Kind::PageCount ||
            (it.kind == DisplayItem::Kind::Text && it.clip)) {
            solid.emplace_back(it.box.top(), it.box.top() + it.box.height());
            continue;
        }
        if (it.kind != DisplayItem::Kind::Text)
            continue;
        // Every text comes broken into the lines it prints on (see emitControl), so its lines are
        // those between its line breaks, set as the painter sets them.
        const QString &drawn = it.drawn.isEmpty() ? it.text : it.drawn;
        const LineMetrics &fm = lineMetrics(it.font);
        const double step = fm.step;
        auto &lines = textLines[i];
        for (int start = 0;;) {
            qsizetype end = drawn.indexOf('\n', start);
            if (end < 0)
                end = drawn.size();
            const double top = double(lines.size()) * step;
            // A line ends where the next begins at the latest: rounded out past it, each line
            // would run through the next, and a cut moved up above the one it ran through would
            // move on up the whole text.
            const double next = double(lines.size() + 1) * step;
            const int bottom = std::min(int(std::ceil(top + fm.height)), int(std::floor(next)));
            lines.push_back({start, int(end) - start, int(std::floor(top)), bottom});
            if (end >= drawn.size())
                break;
            start = int(end) + 1;
        }
        const ReportControl *control = r.m_controlsByName.value(it.control);
        for (const TextLine &l : lines) {
            solid.emplace_back(it.box.top() + l.top, it.box.top() + l.bottom);
            if (control && control->canGrow())
                growing.emplace_back(it.box.top() + l.top, it.box.top() + l.bottom);
        }
    }

    if (!split) {
        placePart(strip, 0, bodyBottom - y, true, false);
        y = bodyBottom;
        bodyStarted = true;
        headingsOnly = false;
        return;
    }
    int from = 0;
    while (from < height) {
        const int room = bodyBottom - y;
        if (room <= 0) {
            if (!bodyStarted)
                break; // a page header that fills the page leaves no room for anything
            breakPage();
            continue;
        }
        const int to = from + room >= height ? height : partEnd(from, room);
        // A first part that would not begin the growing text (holding only what lies above it,
        // or nothing at all) starts on the next page instead: a section keeps what leads up to
        // its text with the start of that text.
        const bool beginsText = std::any_of(growing.begin(), growing.end(), [&](const auto &b) {
            return b.first >= from && b.first < to;
        });
        if (!beginsText && bodyStarted && !headingsOnly && from == 0 && to < height) {
            breakPage();
            continue;
        }
        // What is left below the cut may hold no text and no picture, only the room the section
        // keeps below its text and the ends of rules and boxes cut here: it ends with this page
        // rather than with a page of its own.
        const bool restHoldsAnything =
            to < height &&
            std::any_of(solid.begin(), solid.end(), [&](const auto &b) { return b.second > to; });
        placePart(strip, from, to, false, !restHoldsAnything);
        y += to - from;
        bodyStarted = true;
        headingsOnly = false;
        if (!restHoldsAnything)
            break;
        from = to;
        breakPage();
    }
}

// Where the part from `from` ends at the latest `room` further down: moved up to the top of any
// line of text or picture that the cut would run through, unless that one begins the part.
int Report::Engine::partEnd(int from, int room) const
{
    int to = from + room;
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &[top, bottom] : solid) {
            if (top > from && top < to && bottom > to) {
                to = top;
                moved = true;
            }
        }
    }
    return to;
}

// Puts what lies between `from` and `to` of a section laid out apart onto the page at y: the
// lines of text that begin there, the part of each picture, rule and box that falls there. A part
// that is cut (not split) keeps only the lines of text that end above the cut; the last part also
// takes the rules along the section's bottom edge.
void Report::Engine::placePart(const std::vector<DisplayItem> &strip, int from, int to, bool cut,
                               bool last)
{
    auto &items = d.pages.back().items;
    const int dy = y - from;
    auto put = [&](DisplayItem it, int top, int bottom) {
        it.box = QRect(it.box.left(), top + dy, it.box.width(), bottom - top);
        items.push_back(std::move(it));
    };
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const DisplayItem &it = strip[i];
        const int top = it.box.top();
        const int bottom = top + it.box.height();
        switch (it.kind) {
        case DisplayItem::Kind::Text: {
            const auto &lines = textLines[i];
            if (it.clip || lines.empty()) {
                // A text of fixed height goes whole, or cut at its foot.
                if (top >= from && top < to)
                    put(it, top, cut ? std::min(bottom, to) : bottom);
                break;
            }
            std::size_t first = lines.size(), end = 0;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                const int lineTop = top + lines[k].top;
                if (lineTop >= from && lineTop < to && (!cut || top + lines[k].bottom <= to)) {
                    first = std::min(first, k);
                    end = k + 1;
                }
            }
            if (first >= end)
                break;
            if (first == 0 && end == lines.size()) {
                put(it, top, bottom);
                break;
            }
            DisplayItem part = it;
            QStringList texts;
            for (std::size_t k = first; k < end; ++k) {
                QString line =
                    (it.drawn.isEmpty() ? it.text : it.drawn).mid(lines[k].start, lines[k].length);
                while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\n'))
                    line.chop(1);
                texts << line;
            }
            part.text = texts.join('\n');
            part.drawn.clear();
            put(std::move(part), first == 0 ? top : top + lines[first].top,
                end == lines.size() ? bottom : top + lines[end - 1].bottom);
            break;
        }
        case DisplayItem::Kind::PageCount:
            if (top >= from && top < to)
                put(it, top, bottom);
            break;
        case DisplayItem::Kind::Line: {
            const QLineF l(it.line);
            if (l.y1() == l.y2()) {
                if (l.y1() >= from && (l.y1() < to || (last && l.y1() <= to))) {
                    items.push_back(it);
                    items.back().line.translate(0, dy);
                }
                break;
            }
            const double lo = std::max<double>(std::min(l.y1(), l.y2()), from);
            const double hi = std::min<double>(std::max(l.y1(), l.y2()), to);
            if (lo >= hi)
                break;
            auto xAt = [&l](double at) {
                return l.x1() + (l.x2() - l.x1()) * (at - l.y1()) / (l.y2() - l.y1());
            };
            DisplayItem part = it;
            part.line = QLine(qRound(xAt(lo)), qRound(lo) + dy, qRound(xAt(hi)), qRound(hi) + dy);
            items.push_back(std::move(part));
            break;
        }
        case DisplayItem::Kind::Box: {
            const int lo = std::max(top, from), hi = std::min(bottom, to);
            if (lo >= hi)
                break;
            if (it.pen <= 0 || (lo == top && hi == bottom)) {
                put(it, lo, hi);
                break;
            }
            // A box the page cuts stays open at the cut: its outline runs on down its sides, and
            // no rule runs across the text that goes on over the page.
            if (it.filled) {
                DisplayItem fill = it;
                fill.pen = 0;
                put(std::move(fill), lo, hi);
            }
            auto edge = [&](int x1, int y1, int x2, int y2) {
                DisplayItem rule;
                rule.kind = DisplayItem::Kind::Line;
                rule.line = QLine(x1, y1 + dy, x2, y2 + dy);
                rule.pen = it.pen;
                rule.color = it.color;
                rule.control = it.control;
                items.push_back(std::move(rule));
            };
            const int left = it.box.left(), right = it.box.left() + it.box.width();
            edge(left, lo, left, hi);
            edge(right, lo, right, hi);
            if (lo == top)
                edge(left, lo, right, lo);
            if (hi == bottom)
                edge(left, hi, right, hi);
            break;
        }
        case DisplayItem::Kind::Image: {
            const int lo = std::max(top, from), hi = std::min(bottom, to);
            if (lo >= hi)
                break;
            DisplayItem part = it;
            if (lo > top || hi < bottom) {
                // Only the rows of the picture that fall in the part.
                const QImage &picture = d.images[std::size_t(it.image)];
                const double scale = double(picture.height()) / it.box.height();
                const int sy = int(std::floor((lo - top) * scale));
                const int sh = std::max(1, int(std::ceil((hi - top) * scale)) - sy);
                d.images.push_back(picture.copy(0, sy, picture.width(), sh));
                part.image = int(d.images.size() - 1);
            }
            put(std::move(part), lo, hi);
            break;
        }
        }
    }
}

// How the painter sets the lines of a font: the height of one line, and how far each line stands
// below the one before it (its height and leading, rounded as the painter rounds them).
const Report::Engine::LineMetrics &Report::Engine::lineMetrics(int font)
{
    if (lineMetricsOf.size() < qfonts.size())
        lineMetricsOf.resize(qfonts.size());
    LineMetrics &m = lineMetricsOf[std::size_t(font)];
    if (m.height <= 0) {
        const QFontMetricsF fm(qfonts[std::size_t(font)]);
        const QRectF huge(0, 0, 1e6, 1e6);
        m.height = fm.boundingRect(huge, Qt::AlignTop, QStringLiteral("x")).height();
        m.step = fm.boundingRect(huge, Qt::AlignTop, QStringLiteral("x\nx")).height() - m.height;
    }
    return m;
}

// The height of `lines` lines of a font as the painter sets them.
int Report::Engine::textHeight(int font, int lines)
{
    const LineMetrics &m = lineMetrics(font);
    return int(std::ceil(m.height + double(lines - 1) * m.step));
}

// Breaks a text into the lines it prints on at `width`: at its line breaks, then at blanks, and
// inside a word that is wider than a whole line. A paragraph that plainly fits one line is not
// measured.
Report::Engine::BrokenText Report::Engine::breakText(int font, const QString &text, int width) const
{
    const QFont &qfont = qfonts[std::size_t(font)];
    BrokenText out;
    QStringList lines;
    for (const QString &paragraph : text.split('\n')) {
        if (paragraph.isEmpty() || plainlyFitsOnOneLine(qfont, paragraph, width)) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, qfont);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // The blanks where a line breaks print on neither line.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    out.lines = int(lines.size());
    out.text = lines.join('\n');
    return out;
}

bool Report::Engine::below(const ReportControl &c, int sectionHeight)
{
    // A rule along the section's bottom edge still belongs to it.
    if (c.kind() == ReportControlKind::Line)
        return std::min(c.line().y1(), c.line().y2()) > sectionHeight;
    return c.top() >= sectionHeight;
}

QString Report::Engine::controlText(const ReportControl &c) const
{
    if (c.kind() == ReportControlKind::Field && c.summary() == FieldSummary::PageNumber)
        return formatReportValue(Variant(int(d.pages.size())), c.outputFormat());
    QString t = c.m_text;
    if (t.contains('\r')) {
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace('\r', '\n');
    }
    return t;
}

int Report::Engine::fontIndex(ReportControl &c)
{
    if (c.m_fontIndex >= 0)
        return c.m_fontIndex;
    for (std::size_t i = 0; i < d.fonts.size(); ++i) {
        if (d.fonts[i] == c.m_font)
            return c.m_fontIndex = int(i);
    }
    d.fonts.push_back(c.m_font);
    qfonts.push_back(reportQFont(c.m_font));
    return c.m_fontIndex = int(d.fonts.size() - 1);
}

// Height of the section as it prints: growing fields take the height of their wrapped text and
// push down whatever lies below them. Fills `m` for emitSection().
int Report::Engine::measure(ReportSection &s, Measure &m)
{
    const auto &controls = s.controls();
    const int height = s.height();
    std::vector<int> &shift = m.shift;
    std::vector<int> &grown = m.grown;
    shift.assign(controls.size(), 0);
    grown.assign(controls.size(), 0);
    m.broken.assign(controls.size(), {});
    m.height = height;
    bool anyGrowth = false;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ReportControl &c = *controls[i];
        if (!c.canGrow() || !c.visible() || below(c, height) ||
            (c.kind() != ReportControlKind::Field && c.kind() != ReportControlKind::Label))
            continue;
        const QString text = controlText(c);
        if (text.isEmpty() || c.width() <= 0)
            continue;
        const int font = fontIndex(c);
        int lines = 1;
        if (!c.wordWrap()) {
            lines = int(text.count('\n')) + 1;
        } else if (text.contains('\n') ||
                   !plainlyFitsOnOneLine(qfonts[std::size_t(font)], text, c.width())) {
            // Broken once here; drawing and any cut between pages take these lines.
            m.broken[i] = breakText(font, text, c.width());
            lines = m.broken[i].lines;
        }
        const int extra = textHeight(font, lines) - c.height();
        if (extra > 0) {
            grown[i] = extra;
            anyGrowth = true;
        }
    }
    if (!anyGrowth)
        return height;

    // Visit controls from the top down so a grower's own shift is known before those below it.
    std::vector<std::size_t> order(controls.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto topOf = [&](std::size_t i) {
        const ReportControl &c = *controls[i];
        return c.kind() == ReportControlKind::Line ? std::min(c.line().y1(), c.line().y2())
                                                   : c.top();
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return topOf(a) < topOf(b); });
    // The section keeps the space it had below its lowest control.
    int lowest = 0;
    int bottom = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const ReportControl &c = *controls[i];
        if (below(c, height))
            continue;
        const int top = topOf(i);
        int sh = 0;
        for (std::size_t j = 0; j < k; ++j) {
            const std::size_t g = order[j];
            if (grown[g] > 0 && controls[g]->top() + controls[g]->height() <= top)
                sh = std::max(sh, shift[g] + grown[g]);
        }
        shift[i] = sh;
        const int end = c.kind() == ReportControlKind::Line ? std::max(c.line().y1(), c.line().y2())
                                                            : c.top() + c.height() + grown[i];
        if (c.visible()) {
            lowest = std::max(lowest, end - grown[i]);
            bottom = std::max(bottom, end + sh);
        }
    }
    // A box or an upright rule that spans a growing text from its top to its bottom grows with it,
    // so that what grew stays inside the box drawn around it.
    auto bottomOf = [&](std::size_t i) {
        const ReportControl &c = *controls[i];
        return c.kind() == ReportControlKind::Line ? std::max(c.line().y1(), c.line().y2())
                                                   : c.top() + c.height();
    };
    std::vector<int> stretch(controls.size(), 0);
    for (std::size_t e = 0; e < controls.size(); ++e) {
        const ReportControl &c = *controls[e];
        const bool upright = c.kind() == ReportControlKind::Line && c.line().x1() == c.line().x2();
        if ((c.kind() != ReportControlKind::Shape && !upright) || !c.visible() || below(c, height))
            continue;
        for (std::size_t g = 0; g < controls.size(); ++g) {
            if (grown[g] > 0 && topOf(e) <= topOf(g) && bottomOf(g) <= bottomOf(e))
                stretch[e] = std::max(stretch[e], shift[g] + grown[g] - shift[e]);
        }
        if (stretch[e] > 0)
            bottom = std::max(bottom, bottomOf(e) + shift[e] + stretch[e]);
    }
    for (std::size_t e = 0; e < controls.size(); ++e)
        grown[e] += stretch[e];
    m.height = std::max(height, bottom + std::max(0, height - lowest));
    return m.height;
}

void Report::Engine::emitSection(ReportSection &s, int top, const Measure &m)
{
    const std::vector<int> &shift = m.shift;
    const std::vector<int> &grown = m.grown;
    const auto &controls = s.controls();
    const int height = s.height();
    const int dx = r.m_page.leftMargin;
    // Filled shapes first, so bands lie under the texts and rules drawn on them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            ReportControl &c = *controls[i];
            if ((c.kind() == ReportControlKind::Shape) != (pass == 0))
                continue;
            if (!c.visible() || below(c, height))
                continue;
            const int dy = top + shift[i];
            const BrokenText *broken =
                i < m.broken.size() && m.broken[i].lines > 0 ? &m.broken[i] : nullptr;
            if (grown[i] > 0 && c.kind() == ReportControlKind::Line) {
                // An upright drawn down to its grown end, then given back its declared ends.
                const QLine declared = c.m_line;
                if (declared.y1() > declared.y2())
                    c.m_line.setP1(declared.p1() + QPoint(0, grown[i]));
                else
                    c.m_line.setP2(declared.p2() + QPoint(0, grown[i]));
                emitControl(c, dx, dy);
                c.m_line = declared;
            } else if (grown[i] > 0) {
                // Draw with the grown height, then restore the declared one.
                const int h = c.m_box.height();
                c.m_box.setHeight(h + grown[i]);
                emitControl(c, dx, dy, broken);
                c.m_box.setHeight(h);
            } else {
                emitControl(c, dx, dy, broken);
            }
        }
    }
}

static int penTwips(double weight)
{
    return std::max(1, int(std::lround(weight * 15.0)));
}

void Report::Engine::emitBorders(const ReportControl &c, const QRect &box)
{
    const int sides = c.borders();
    if (!sides)
        return;
    auto &items = out();
    auto add = [&](int x1, int y1, int x2, int y2) {
        DisplayItem it;
        it.kind = DisplayItem::Kind::Line;
        it.line = QLine(x1, y1, x2, y2);
        it.pen = penTwips(c.lineWeight());
        it.color = rgbFromBgr(c.lineColor());
        it.control = c.name();
        items.push_back(std::move(it));
    };
    const int l = box.x(), t = box.y(), rt = box.x() + box.width(), b = box.y() + box.height();
    if (sides & BorderTop)
        add(l, t, rt, t);
    if (sides & BorderBottom)
        add(l, b, rt, b);
    if (sides & BorderLeft)
        add(l, t, l, b);
    if (sides & BorderRight)
        add(rt, t, rt, b);
}

void Report::Engine::emitControl(ReportControl &c, int dx, int dy, const BrokenText *broken)
{
    auto &items = out();
    const QRect box = c.box().translated(dx, dy);
    switch (c.kind()) {
    case ReportControlKind::Line: {
        DisplayItem it;
        it.kind = DisplayItem::Kind::Line;
        it.line = c.line().translated(dx, dy);
        it.pen = penTwips(c.lineWeight());
        it.color = rgbFromBgr(c.lineColor());
        it.control = c.name();
        items.push_back(std::move(it));
        return;
    }
    case ReportControlKind::Shape: {
        DisplayItem it;
        it.kind = DisplayItem::Kind::Box;
        it.box = box;
        it.filled = c.hasBackColor();
        it.fill = rgbFromBgr(c.backColor());
        it.control = c.name();
        if (c.borders() == BorderAll) {
            it.pen = penTwips(c.lineWeight());
            it.color = rgbFromBgr(c.lineColor());
        }
        if (it.filled || it.pen > 0)
            items.push_back(std::move(it));
        if (c.borders() != BorderAll)
            emitBorders(c, box);
        return;
    }
    case ReportControlKind::Image: {
        if (!c.m_picture.isNull() && box.width() > 0 && box.height() > 0) {
            if (c.m_imageIndex < 0) {
                d.images.push_back(c.m_picture);
                c.m_imageIndex = int(d.images.size() - 1);
            }
            QRect target = box;
            if (c.sizing() == ImageSizing::Zoom)
                target.setSize(fitInside(c.m_picture.size(), box.size()));
            DisplayItem it;
            it.kind = DisplayItem::Kind::Image;
            it.box = target;
            it.image = c.m_imageIndex;
            it.control = c.name();
            items.push_back(std::move(it));
        }
        emitBorders(c, box);
        return;
    }
    case ReportControlKind::Label:
    case ReportControlKind::Field:
        break;
    }

    if (c.hasBackColor()) {
        DisplayItem bg;
        bg.kind = DisplayItem::Kind::Box;
        bg.box = box;
        bg.filled = true;
        bg.fill = rgbFromBgr(c.backColor());
        bg.control = c.name();
        items.push_back(std::move(bg));
    }
    const bool pageCount =
        c.kind() == ReportControlKind::Field && c.summary() == FieldSummary::PageCount;
    QString text = pageCount ? c.outputFormat() : controlText(c);
    if (pageCount || !text.isEmpty()) {
        DisplayItem it;
        it.kind = pageCount ? DisplayItem::Kind::PageCount : DisplayItem::Kind::Text;
        it.box = box;
        it.align = c.alignment();
        it.color = rgbFromBgr(c.foreColor());
        it.font = fontIndex(c);
        it.control = c.name();
        if (!pageCount) {
            // A text broken when it was measured is not measured again.
            const bool oneLine =
                broken ? broken->lines == 1 && !text.contains('\n')
                       : !text.contains('\n') && fitsOnOneLine(qfonts[it.font], text, box.width());
            if (!oneLine && c.wordWrap()) {
                // Drawn as broken here, so that what prints is what was measured and a word
                // longer than the box's width breaks inside the box instead of running past it.
                QString lines = broken ? broken->text : breakText(it.font, text, box.width()).text;
                if (lines != text)
                    it.drawn = std::move(lines);
                it.wrap = true;
                it.clip = !c.canGrow();
            } else if (!oneLine) {
                // A field that does not wrap cuts off what runs past its right edge.
                const QFontMetricsF fm(qfonts[it.font]);
                QStringList lines = text.split('\n');
                for (QString &line : lines) {
                    if (fm.horizontalAdvance(line) <= box.width())
                        continue;
                    int lo = 0, hi = int(line.size());
                    while (lo < hi) {
                        const int mid = (lo + hi + 1) / 2;
                        if (fm.horizontalAdvance(line.left(mid)) <= box.width())
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    line.truncate(lo);
                }
                text = lines.join('\n');
            }
        }
        it.text = std::move(text);
        items.push_back(std::move(it));
    }
    emitBorders(c, box);
}

} // namespace zentrak
