// What a user sees of every window, page by page, in the fonts the program uses here: the window's
// caption names the program once, each caption fits its box (labels, check boxes, status-bar
// panels), a date or a telephone number a text box shows is whole, no control that is shown lies
// outside its page, a frame's controls lie inside its border and below its caption, and Tab never
// lands on a control that shows nothing. The weekly sheets keep each text inside the ruled box it
// stands in, clear of the rules and of the other texts. With ZENTRAK_KEEP_PNG set, a picture of
// each page is kept in that folder to look at.
#include "MainWindowFixture.h"

#include "app/frmDatabase.h"
#include "app/frmSetup.h"
#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SearchScreen.h"
#include "framework/frmAbout.h"
#include "jobsearch/frmCover.h"
#include "logic/ReportQueries.h"
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TextViewer.h"
#include "platform/forms/Widgets.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/DateTime.h"
#include "reports/frmReports.h"
#include "reports/frmSelectClientProject.h"
#include "reports/modPrintReports.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace zentrak::test {
namespace {

// How far the caption of a label reaches beyond its box, in pixels; 0 when it fits.
int labelOverflow(const QLabel &l)
{
    if (l.text().isEmpty() || Qt::mightBeRichText(l.text()))
        return 0;
    const QFontMetrics fm(l.font());
    QRect box = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    // A framed label keeps half an "x" free on the side its text starts from.
    const int indent = l.indent() >= 0      ? l.indent()
                       : l.frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2
                                            : 0;
    box.setWidth(box.width() - indent);
    const int flags = l.wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QRect needed =
        fm.boundingRect(QRect(0, 0, box.width(), 10000), int(l.alignment()) | flags, l.text());
    return std::max({0, needed.width() - box.width(), needed.height() - box.height()});
}

// A check box or option button: its box and caption beside the indicator.
int buttonOverflow(const QAbstractButton &b)
{
    // A box no wider than its indicator shows no caption by design (a label beside it has one).
    const int indicator = b.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &b);
    if (b.text().isEmpty() || b.width() <= indicator + 6)
        return 0;
    return std::max(0, b.sizeHint().width() - b.width());
}

// How far the text of a one-line text box reaches beyond what the box shows of it, in pixels; 0
// when it is shown whole. The box shows its text inside the style's frame and its own margins,
// two pixels a side, with room for the caret; a longer text is scrolled.
int textBoxOverflow(const QLineEdit &e)
{
    QStyleOptionFrame frame;
    frame.initFrom(&e);
    frame.rect = e.rect();
    frame.lineWidth =
        e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &e) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect box = e.style()
                          ->subElementRect(QStyle::SE_LineEditContents, &frame, &e)
                          .marginsRemoved(e.textMargins());
    constexpr int margin = 2, caret = 1;
    const int needed = QFontMetrics(e.font()).horizontalAdvance(e.text()) + 1 + caret;
    return std::max(0, needed - (box.width() - 2 * margin));
}

// Where a control may stand in what holds it: inside a frame's border and below its caption, where
// the style lays out a frame's contents; anywhere on any other container.
QRect roomIn(const QWidget &holder)
{
    const auto *frame = qobject_cast<const QGroupBox *>(&holder);
    if (!frame)
        return holder.rect();
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!frame->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (frame->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QStyle *style = frame->style();
    QRect room =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame);
    if (!frame->title().isEmpty()) {
        const QRect caption =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        room.setTop(std::max(room.top(), caption.bottom() + 1));
    }
    return room;
}

struct PageFindings
{
    QStringList caption, clipped, outside, emptyTabStops;
};

PageFindings inspect(QWidget &w)
{
    PageFindings f;
    auto shown = [&w](const QWidget *x) { return x->isVisibleTo(&w); };
    auto *form = qobject_cast<Form *>(&w);
    StatusBar *statusBar = form ? form->statusBar() : nullptr;
    // The caption is the program's name, " - " and the window's own title: the name once.
    const QString twice = gstrAppTitle + QStringLiteral(" - ") + gstrAppTitle;
    if (w.windowTitle().isEmpty() || w.windowTitle().startsWith(twice, Qt::CaseInsensitive))
        f.caption << w.windowTitle();
    for (QLabel *l : w.findChildren<QLabel *>()) {
        // The status prompt has a rule of its own, prompt by prompt (below).
        if (qobject_cast<PictureWidget *>(l) || !shown(l) ||
            (statusBar && statusBar->panel(1) == l))
            continue;
        if (int over = labelOverflow(*l); over > 0)
            f.clipped << QStringLiteral("%1 \"%2\" by %3 px")
                             .arg(l->objectName().isEmpty() ? l->parent()->objectName()
                                                            : l->objectName(),
                                  l->text())
                             .arg(over);
    }
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!(qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) || !shown(b))
            continue;
        if (int over = buttonOverflow(*b); over > 0)
            f.clipped
                << QStringLiteral("%1 \"%2\" by %3 px").arg(b->objectName(), b->text()).arg(over);
    }
    // A date, a telephone number in its usual form, or a ZIP+4 code (which the job window looks
    // up itself) is never shown in part.
    static const QRegularExpression whole(
        QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{4}|\\(\\d{3}\\) \\d{3}-\\d{4}|\\d{5}-\\d{4})$"));
    for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
        if (!shown(e) || !whole.match(e->text()).hasMatch())
            continue;
        if (int over = textBoxOverflow(*e); over > 0)
            f.clipped
                << QStringLiteral("%1 \"%2\" by %3 px").arg(e->objectName(), e->text()).arg(over);
    }
    // A text of several lines is read whole: no line runs past the right edge of its box.
    for (QAbstractScrollArea *a : w.findChildren<QAbstractScrollArea *>()) {
        if (!(qobject_cast<QPlainTextEdit *>(a) || qobject_cast<QTextEdit *>(a)) || !shown(a))
            continue;
        if (int over = a->horizontalScrollBar()->maximum(); over > 0)
            f.clipped << QStringLiteral("%1 (lines) by %2 px").arg(a->objectName()).arg(over);
    }
    // The window's own controls (of a window without a control table, all its widgets) lie inside
    // what holds them: the page, or the border of their frame below its caption.
    QList<QWidget *> controls;
    if (form) {
        for (Control *c : form->Controls())
            controls << c->widget();
    } else {
        controls = w.findChildren<QWidget *>();
    }
    for (QWidget *x : std::as_const(controls)) {
        if (!x || !x->parentWidget() || !shown(x) || qobject_cast<QStatusBar *>(x))
            continue;
        const QRect room = roomIn(*x->parentWidget());
        if (!room.contains(x->geometry()))
            f.outside << QStringLiteral("%1 (%2,%3 %4x%5 in %6,%7 %8x%9 of %10)")
                             .arg(x->objectName())
                             .arg(x->x())
                             .arg(x->y())
                             .arg(x->width())
                             .arg(x->height())
                             .arg(room.x())
                             .arg(room.y())
                             .arg(room.width())
                             .arg(room.height())
                             .arg(x->parentWidget()->objectName());
    }
    // Tab goes round the window; every stop shows something where it stands.
    QWidget *x = &w;
    for (int guard = 0; guard < 2000; ++guard) {
        x = x->nextInFocusChain();
        if (x == &w)
            break;
        // A widget whose focus goes to another (its proxy) is passed over, as Tab does.
        if (!(x->focusPolicy() & Qt::TabFocus) || !x->isEnabled() || !shown(x) ||
            x->window() != &w || x->focusProxy())
            continue;
        const QWidget *p = x->parentWidget();
        const QRect where = p ? p->rect().intersected(x->geometry()) : x->rect();
        // A container draws no focus of its own.
        const bool container = qobject_cast<TabControlWidget *>(x) ||
                               qobject_cast<QGroupBox *>(x) ||
                               QByteArray(x->metaObject()->className()) == "QWidget";
        if (container || x->width() <= 0 || x->height() <= 0 || where.isEmpty())
            f.emptyTabStops << (x->objectName().isEmpty()
                                    ? QString::fromLatin1(x->metaObject()->className())
                                    : x->objectName());
    }
    return f;
}

// --- The weekly sheets, through their display lists (positions in twips, fonts sized in twips) ---

// The room a text takes on its page: its lines in its font, placed in its box as they are drawn.
QRectF textArea(const DisplayList &list, const DisplayItem &it)
{
    int flags = int(Qt::AlignTop);
    flags |= it.align == TextAlign::Right    ? int(Qt::AlignRight)
             : it.align == TextAlign::Center ? int(Qt::AlignHCenter)
                                             : int(Qt::AlignLeft);
    if (it.wrap)
        flags |= Qt::TextWordWrap;
    const QFontMetricsF fm(reportQFont(list.fonts.at(std::size_t(it.font))));
    return fm.boundingRect(QRectF(it.box), flags, it.text);
}

// Where a rule, a box's outline or a grey band's edge is drawn: the line with its pen's width.
struct Stroke
{
    QRectF area;
    QString control;
};

QRectF strokeOf(const QLine &line, int pen)
{
    const double half = std::max(pen, 1) / 2.0;
    return QRectF(QPointF(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                  QPointF(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())))
        .adjusted(-half, -half, half, half);
}

struct SheetFindings
{
    QStringList onRules, crowded;
};

// Each text keeps inside the box that its rules draw around it: no rule or edge runs through or
// along it, and it shares its room with no other text. Side by side, a text keeps a point clear on
// either hand, so it neither meets a rule nor runs into the text beside it.
SheetFindings inspectSheet(const DisplayList &list, int page)
{
    SheetFindings f;
    std::vector<Stroke> strokes;
    std::vector<std::pair<QRectF, const DisplayItem *>> texts;
    for (const DisplayItem &it : list.pages.at(std::size_t(page)).items) {
        if (it.kind == DisplayItem::Kind::Line) {
            strokes.push_back({strokeOf(it.line, it.pen), it.control});
        } else if (it.kind == DisplayItem::Kind::Box && (it.filled || it.pen > 0)) {
            const QRect b = it.box;
            const QPoint tl = b.topLeft(), tr(b.x() + b.width(), b.y()),
                         bl(b.x(), b.y() + b.height()), br = tr + QPoint(0, b.height());
            for (const QLine &edge : {QLine(tl, tr), QLine(bl, br), QLine(tl, bl), QLine(tr, br)})
                strokes.push_back({strokeOf(edge, it.pen), it.control});
        } else if (it.kind == DisplayItem::Kind::Text && !it.text.trimmed().isEmpty()) {
            constexpr double point = 20;
            texts.emplace_back(textArea(list, it).adjusted(-point, 0, point, 0), &it);
        }
    }
    auto name = [](const DisplayItem &it) {
        return QStringLiteral("%1 \"%2\"").arg(it.control, it.text);
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto &[area, item] = texts[i];
        for (const Stroke &s : strokes)
            if (area.intersects(s.area))
                f.onRules << QStringLiteral("%1 on %2").arg(name(*item), s.control);
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (area.intersects(texts[j].first))
                f.crowded << QStringLiteral("%1 and %2").arg(name(*item), name(*texts[j].second));
    }
    return f;
}

// The sizes the four letterhead lines of a sheet print in, line by line (0 for a line that prints
// nothing).
QList<double> letterheadSizes(const DisplayList &list, int page, const char *const (&lines)[4])
{
    QList<double> sizes;
    for (const char *line : lines) {
        double size = 0;
        for (const DisplayItem &it : list.pages.at(std::size_t(page)).items)
            if (it.kind == DisplayItem::Kind::Text && it.control == QLatin1String(line))
                size = list.fonts.at(std::size_t(it.font)).size;
        sizes << size;
    }
    return sizes;
}

QImage pagePicture(const DisplayList &list, int page)
{
    constexpr double scale = 0.1; // 144 pixels to the inch
    QImage picture(int(list.pageWidth * scale), int(list.pageHeight * scale), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    drawDisplayPage(painter, list, page);
    return picture;
}

struct WindowCase
{
    const char *name;
    // Opens the window through the program's own command and gives it.
    QWidget &(*open)(MainMenu &main);
    // The tab control whose pages are looked at in turn; nullptr for a window of one page.
    const char *tabs;
    int pages;
    // Brings page `page` of a window whose pages are not tabs to the front.
    void (*turn)(QWidget &w, int page) = nullptr;
};

QWidget &mainWindow(MainMenu &main)
{
    return main;
}

QWidget &clientWindow(MainMenu &main)
{
    // Addresses with their ZIP+4 codes.
    gcnnMaster.Execute(QStringLiteral("UPDATE Clients SET ZIP = '98101-1234'"));
    gcnnMaster.Execute(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName, ZIP) VALUES "
                                      "(9001, -1, 'Placement Partners', '98101-1234')"));
    main.control(QStringLiteral("mnuClients")).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    return frmClients::instance();
}

QWidget &jobWindow(MainMenu &main)
{
    // An application with its telephone and fax numbers in their usual form, and a ZIP+4 code.
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Cover1 ([Date], Company, ZIP, PhoneNumber, Extension, "
                       "FAXNumber, [Job Closed], InCA) VALUES (?, 'Acme Corp', '98101-1234', "
                       "'(206) 555-0101', '8888', '(206) 555-0199', 0, 0)"),
        {Variant(QDate(2026, 12, 30))});
    main.mnuCover_Click();
    QCoreApplication::processEvents();
    return frmCover::instance();
}

QWidget &commentsWindow(MainMenu &main)
{
    main.mnuComments_Click();
    QCoreApplication::processEvents();
    return frmComments::instance();
}

// A window the program opens over another; shown here without waiting for it.
template <class F> QWidget &shownAlone(MainMenu &)
{
    F &w = F::instance();
    w.Show();
    QCoreApplication::processEvents();
    return w;
}

// The report chooser over the main window's reports.
QWidget &reportChooser(MainMenu &main)
{
    gstrReportForm = main.Name();
    return shownAlone<frmReports>(main);
}

// Page 0: the list alone, nothing picked; page 1: a report of a date range picked, with both
// calendars.
void pickDatedReport(QWidget &w, int page)
{
    if (page == 0)
        return;
    auto &chooser = static_cast<frmReports &>(w);
    Control &list = chooser.control(QStringLiteral("cboReportNames"));
    for (int i = 0; i < list.ListCount(); ++i) {
        list.setListIndex(i);
        QCoreApplication::processEvents();
        if (chooser.control(QStringLiteral("calStartDate")).Visible() &&
            chooser.control(QStringLiteral("calEndDate")).Visible())
            return;
    }
    ADD_FAILURE() << "no report of the main window shows both calendars";
}

// The text of a letter for a web form, as the cover letters write it: a paragraph on a line.
QWidget &webTextWindow(MainMenu &)
{
    const QString file = gstrAppPath + QStringLiteral("tmpWebText.txt");
    QFile text(file);
    if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << file.toStdString();
    QString letter = QStringLiteral("Dear Ms. Roe,\r\n\r\n");
    for (int i = 0; i < 3; ++i)
        letter += QStringLiteral("I am writing to apply for the position of Senior Engineer that "
                                 "was posted on your web site. My experience in design reviews, "
                                 "testing and project planning matches what the position asks "
                                 "for, and I would welcome the chance to talk about it.\r\n\r\n");
    text.write(letter.toUtf8());
    text.close();
    auto *viewer = new TextViewer(file);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
    QCoreApplication::processEvents();
    return *viewer;
}

const WindowCase kWindows[] = {
    {"MainMenu", mainWindow, "SSTab1", 3},
    {"frmClients", clientWindow, "SSTab1", 4},
    {"frmCover", jobWindow, "SSTab1", 2},
    {"frmComments", commentsWindow, nullptr, 1},
    {"frmPOs", shownAlone<frmPOs>, nullptr, 1},
    {"frmSetup", shownAlone<frmSetup>, nullptr, 1},
    {"frmSelectClientProject", shownAlone<frmSelectClientProject>, nullptr, 1},
    {"frmDatabase", shownAlone<frmDatabase>, nullptr, 1},
    {"frmAbout", shownAlone<frmAbout>, nullptr, 1},
    {"SearchScreen", shownAlone<SearchScreen>, nullptr, 1},
    {"frmReports", reportChooser, nullptr, 2, pickDatedReport},
    {"TextViewer", webTextWindow, nullptr, 1},
};

// Closes a window the table opened; the main window stays up for the next one.
void closeWindow(QWidget &w, MainMenu &main)
{
    if (auto *form = qobject_cast<Form *>(&w); form && form != &main)
        form->Unload();
    else if (!form)
        w.close();
    QCoreApplication::processEvents();
    // The program's event loop deletes an unloaded window before the next click; here no loop
    // runs, and on a real display the window would otherwise go in the middle of the next
    // window's activation.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowLooksTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The widest date and time the clock panels show.
        setClockForTests(QDateTime(QDate(2026, 12, 28), QTime(22, 58)));
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
        // The program file beside the databases, so the About box shows every line.
        QFile program(gstrAppPath + gstrExeName);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        // Each log opens on an entry, on a Wednesday (the longest day name).
        const Variant wednesday(QDate(2026, 12, 30));
        exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                            "Activity) VALUES (?, ?, ?, ?, ?, 'Design review')"),
             {wednesday, Variant(TimeValue(Variant(QStringLiteral("22:15")))),
              Variant(TimeValue(Variant(QStringLiteral("23:45")))), Variant(clientID),
              Variant(openProjectID)});
        exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, Destination, "
                            "BusinessPurpose) VALUES (?, 88888.8, 88988.8, 'Akron', 'Visit')"),
             {wednesday});
        exec(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, MealPurpose) "
                            "VALUES (?, 888.88, 'Diner', 'Review')"),
             {wednesday});
    }
};

TEST_F(WindowLooksTest, CaptionsFitControlsStayOnTheirPagesAndTabStopsShowSomething)
{
    MainMenu &main = showMainWindow();
    const QString keep = qEnvironmentVariable("ZENTRAK_KEEP_PNG");
    for (const WindowCase &wc : kWindows) {
        QWidget &w = wc.open(main);
        auto *form = qobject_cast<Form *>(&w);
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.isVisible()) << wc.name;
        for (int page = 0; page < wc.pages; ++page) {
            SCOPED_TRACE(
                QStringLiteral("%1 page %2").arg(QLatin1String(wc.name)).arg(page).toStdString());
            if (wc.tabs && form)
                form->control(QLatin1String(wc.tabs)).setTab(page);
            if (wc.turn)
                wc.turn(w, page);
            QCoreApplication::processEvents();
            const PageFindings f = inspect(w);
            EXPECT_TRUE(f.caption.isEmpty()) << "caption: " << f.caption.join(", ").toStdString();
            EXPECT_TRUE(f.clipped.isEmpty()) << "clipped: " << f.clipped.join(", ").toStdString();
            EXPECT_TRUE(f.outside.isEmpty()) << "outside: " << f.outside.join(", ").toStdString();
            EXPECT_TRUE(f.emptyTabStops.isEmpty())
                << "tab stops showing nothing: " << f.emptyTabStops.join(", ").toStdString();
            if (!keep.isEmpty()) {
                EXPECT_TRUE(w.grab().save(
                    keep + QStringLiteral("/%1-page%2.png").arg(QLatin1String(wc.name)).arg(page)));
            }
        }
        closeWindow(w, main);
    }
}

// --- The status prompt: whatever a field shows there on its focus stands whole in the panel ---

// The prompt the first panel shows, when it does not stand whole in the panel.
std::optional<QString> promptCut(StatusBar &bar)
{
    QLabel &panel = *bar.panel(1);
    if (panel.text() != bar.panelText(1))
        return QStringLiteral("\"%1\" shown as \"%2\"").arg(bar.panelText(1), panel.text());
    if (int over = labelOverflow(panel); over > 0)
        return QStringLiteral("\"%1\" by %2 px").arg(panel.text()).arg(over);
    return std::nullopt;
}

// Each field of each page takes the focus in turn, as a click puts it there; a window whose
// prompts follow a choice of its own is looked at again after that choice.
TEST_F(WindowLooksTest, EachStatusPromptStandsWholeInItsPanel)
{
    MainMenu &main = showMainWindow();
    const struct
    {
        const char *window;
        void (*choose)(Form &w);
    } choices[] = {
        {"frmPOs",
         [](Form &w) { w.control(QStringLiteral("optType"), 1).setValue(Variant(true)); }},
    };
    for (const WindowCase &wc : kWindows) {
        QWidget &w = wc.open(main);
        auto *form = qobject_cast<Form *>(&w);
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        if (StatusBar *bar = form ? form->statusBar() : nullptr) {
            QList<void (*)(Form &)> states{nullptr};
            for (const auto &k : choices)
                if (QLatin1String(k.window) == QLatin1String(wc.name))
                    states << k.choose;
            for (int page = 0; page < wc.pages; ++page) {
                for (auto choose : states) {
                    SCOPED_TRACE(QStringLiteral("%1 page %2")
                                     .arg(QLatin1String(wc.name))
                                     .arg(page)
                                     .toStdString());
                    if (wc.tabs)
                        form->control(QLatin1String(wc.tabs)).setTab(page);
                    if (wc.turn)
                        wc.turn(w, page);
                    if (choose)
                        choose(*form);
                    QCoreApplication::processEvents();
                    QStringList cut;
                    for (Control *c : form->Controls()) {
                        QWidget *x = c->widget();
                        if (!x || !x->isVisibleTo(&w) || !x->isEnabled() ||
                            x->focusPolicy() == Qt::NoFocus || x->window() != &w)
                            continue;
                        x->setFocus(Qt::MouseFocusReason);
                        QCoreApplication::processEvents();
                        if (const auto finding = promptCut(*bar))
                            cut << c->displayName() + QStringLiteral(": ") + *finding;
                    }
                    EXPECT_TRUE(cut.isEmpty()) << "prompts cut: " << cut.join(", ").toStdString();
                }
            }
        }
        closeWindow(w, main);
    }
}

// The three weekly sheets over the week of the Wednesday entry, every text of the sheet filled.
TEST_F(WindowLooksTest, WeeklySheetsKeepEachTextInsideItsBox)
{
    exec(QStringLiteral("UPDATE Projects SET PONumber = 'PO-2026-0417', ProjectHours = 120, "
                        "QBItemCode = 'WEB-DESIGN' WHERE ID = ?"),
         {Variant(openProjectID)});
    exec(QStringLiteral("UPDATE Clients SET AccountManager = 'Dana Smith' WHERE ID = ?"),
         {Variant(clientID)});
    exec(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES (?, ?, "
                        "'Design review went well')"),
         {Variant(QDate(2027, 1, 3)), Variant(openProjectID)});
    // The agency's letterhead of the weekly sheets and the user's own, every line filled.
    {
        QSettings ini(gstrAppPath + QStringLiteral("Zentrak.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Installation/TimeSheetAddress"), "1200 Commerce Street");
        ini.setValue(QStringLiteral("Installation/TimeSheetCityStZip"), "Dallas, TX 75202");
        ini.setValue(QStringLiteral("Installation/TimeSheetPhone"), "Phone: (214) 555-0100");
        ini.setValue(QStringLiteral("Installation/TimeSheetFAX"), "FAX: (214) 555-0199");
    }
    exec(QStringLiteral("UPDATE UserInfo SET Phone = '(312) 555-0142', FAX = '(312) 555-0143'"));
    const QString keep = qEnvironmentVariable("ZENTRAK_KEEP_PNG");
    const struct
    {
        const char *name;
        short report;
        const char *letterhead[4]; // the four lines, from the street line to the fax line
    } sheets[] = {
        {"rptTimeSheet3", 3, {"Label37", "Label38", "Label39", "Label40"}},
        {"rptTimeSheet5",
         10,
         {"lblVendorAddress", "lblVendorCityStZip", "lblVendorPhone", "lblVendorFAX"}},
        {"rptTimeSheet4", 8, {"lblReturnAddress", "lblReturnCityState", "lblPhone", "lblFAX"}},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        // As the report builder runs it, without an output.
        QDate start(2026, 12, 30), end(2026, 12, 30);
        AdjustReportDates(sheet.report, start, end);
        gdteReportDates[0] = toVbDate(start);
        gdteReportDates[1] = toVbDate(end);
        std::unique_ptr<Report> layout = CreateReportLayout(sheet.report);
        ASSERT_TRUE(layout);
        SetReportPage(*layout, sheet.report);
        layout->control(QStringLiteral("lblReportHeader"))
            .setCaption(QStringLiteral("Weekly Time Sheet"));
        layout->dataControl().setSource(OpenReportRows(BuildReportQuery(sheet.report, start, end)));
        layout->run();
        const DisplayList &list = layout->displayList();
        ASSERT_EQ(list.pages.size(), 1u);
        const SheetFindings f = inspectSheet(list, 0);
        EXPECT_TRUE(f.onRules.isEmpty()) << "on a rule: " << f.onRules.join(", ").toStdString();
        EXPECT_TRUE(f.crowded.isEmpty()) << "crowded: " << f.crowded.join(", ").toStdString();
        // The four letterhead lines print, in one size.
        const QList<double> sizes = letterheadSizes(list, 0, sheet.letterhead);
        EXPECT_FALSE(sizes.contains(0.0)) << sizes.count(0.0) << " letterhead lines print nothing";
        EXPECT_EQ(sizes, QList<double>(4, sizes.value(0)))
            << "letterhead sizes " << sizes[0] << ", " << sizes[1] << ", " << sizes[2] << ", "
            << sizes[3];
        if (!keep.isEmpty()) {
            EXPECT_TRUE(pagePicture(list, 0).save(
                keep + QStringLiteral("/%1-page0.png").arg(QLatin1String(sheet.name))));
        }
    }
}

} // namespace
} // namespace zentrak::test
