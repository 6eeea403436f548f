#include "framework/SearchScreen.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/modEntryHelpers.h"
#include "platform/forms/Layout.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Pause.h"

#include <QAbstractButton>
#include <QFont>
#include <QFrame>
#include <QGroupBox>

namespace zentrak {

QString gstrSearchText;
int gintSearchOption = 0;
QString gstrFindCriteria;

namespace {

// Outer size of the dialog and its place on the screen, in twips.
constexpr int kWidth = 5040;
constexpr int kHeight = 3510;
constexpr int kLeft = 3480;
constexpr int kTop = 1320;
constexpr int kStatusBarHeight = 315;
constexpr int kFirstPanelWidth = 5040;
// The dialog's grey.
constexpr long kGrey = 0xC0C0C0;
// The toolbar pictures of Search and Return, on the option and cancel buttons.
constexpr int kSearchPicture = 10;
constexpr int kReturnPicture = 12;
constexpr int kButtonIconPixels = 20;

// Positions inside Frame1 are those of the frame; its controls start below its caption and the
// rule the style draws under it.
// clang-format off
const QList<ControlDef> &layoutTable()
{
    static const QList<ControlDef> table = {
        {"Frame1", ControlKind::Frame, "Search", 60, 0, 4800, 2760},
        {"Label1(0)", ControlKind::Label, "Search Text:", 120, 285, 1455, 255, "Frame1"},
        {"SearchText", ControlKind::TextBox, "", 120, 525, 4560, 285, "Frame1"},
        {"SearchOptionLabel", ControlKind::Label, "Search Option:", 120, 840, 1455, 255, "Frame1"},
        {"lblSearchNote", ControlKind::Label, "", 1680, 840, 3000, 255, "Frame1"},
        {"cmdOption(0)", ControlKind::CommandButton, "", 120, 1080, 420, 375, "Frame1"},
        {"SearchLabel(0)", ControlKind::Label, "0", 660, 1140, 4020, 255, "Frame1"},
        {"cmdOption(1)", ControlKind::CommandButton, "", 120, 1470, 420, 375, "Frame1"},
        {"SearchLabel(1)", ControlKind::Label, "1", 660, 1530, 4020, 255, "Frame1"},
        {"cmdOption(2)", ControlKind::CommandButton, "", 120, 1860, 420, 375, "Frame1"},
        {"SearchLabel(2)", ControlKind::Label, "2", 660, 1920, 4020, 255, "Frame1"},
        {"cmdReturn", ControlKind::CommandButton, "", 120, 2340, 420, 375, "Frame1"},
        {"Label2", ControlKind::Label, "Cancel Search", 660, 2400, 4020, 255, "Frame1"},
        {"StatusBar1", ControlKind::StatusBar, "", 0, 0, 0, kStatusBarHeight},
    };
    return table;
}
// clang-format on

// The line between the options and the cancel button, in the frame's coordinates.
constexpr int kLineLeft = 120;
constexpr int kLineTop = 2295;
constexpr int kLineWidth = 4560;

void setPictureButton(Control &button, int picture)
{
    if (auto *b = button.as<QAbstractButton>()) {
        b->setIcon(QIcon(toolbarPicture(picture)));
        b->setIconSize(QSize(kButtonIconPixels, kButtonIconPixels));
    }
}

} // namespace

QString SearchArgument(const QString &typed, const Variant &wildcard)
{
    QString text = typed;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    text.replace(QLatin1Char('*'), wildcard.str());
    return text;
}

SearchScreen::SearchScreen() : FormInstance<SearchScreen>(QStringLiteral("SearchScreen"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Search Screen"));
    // The window searched keeps its place as the active window: closing the dialog must not run
    // its activation, which would reload its records over the row found.
    setInPlaceDialog(true);
    setFont(windowFont());
    setBackColor(kGrey);
    buildControls(*this, layoutTable());

    auto *frame = control(QStringLiteral("Frame1")).as<QGroupBox>();
    auto *line = new QFrame(frame);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twipsToPixels(kLineLeft), twipsToPixels(kLineTop), twipsToPixels(kLineWidth),
                      2);

    for (int i = 0; i < 3; ++i)
        setPictureButton(control(QStringLiteral("cmdOption"), i), kSearchPicture);
    setPictureButton(control(QStringLiteral("cmdReturn")), kReturnPicture);

    setWidth(kWidth);
    setHeight(kHeight);
    setFixedSize(size());

    on(QStringLiteral("cmdOption"), Event::Click,
       [this](EventArgs &a) { cmdOption_Click(a.index); });
    on(QStringLiteral("cmdOption"), Event::GotFocus, [this](EventArgs &) {
        rtnStatusMessage(this, QStringLiteral("Locate the specified record"));
    });
    on(QStringLiteral("cmdReturn"), Event::Click, [this](EventArgs &) { cmdReturn_Click(); });
    on(QStringLiteral("cmdReturn"), Event::GotFocus,
       [this](EventArgs &) { rtnStatusMessage(this, QStringLiteral("Cancel Search")); });
    on(QStringLiteral("SearchText"), Event::GotFocus, [this](EventArgs &) {
        rtnStatusMessage(this,
                         QStringLiteral("Enter search argument described under 'Search Option'"));
    });
    on(QStringLiteral("SearchText"), Event::LostFocus,
       [this](EventArgs &) { rtnStatusMessage(this, gstrDefaultStatus); });
    on(QStringLiteral("SearchText"), Event::KeyPress, [this](EventArgs &a) {
        // Return searches at once, by the first option offered, as a dialog's default button
        // does; the other options are pressed by a click, or by Return once they have the focus.
        if (a.keyAscii == 13) {
            a.keyAscii = 0;
            for (int i = 0; i < 3; ++i) {
                Control &option = control(QStringLiteral("cmdOption"), i);
                if (option.Visible()) {
                    if (auto *button = option.as<QAbstractButton>())
                        button->click();
                    return;
                }
            }
            return;
        }
        rtnTextKeyPress(a.keyAscii, a.control);
    });
}

void SearchScreen::Form_Load()
{
    setLeft(kLeft);
    setTop(kTop);
    if (StatusBar *bar = statusBar()) {
        QLabel *first = bar->panel(1);
        first->setFixedWidth(twipsToPixels(kFirstPanelWidth));
        // No bevel on the prompt panel.
        first->setFrameShape(QFrame::NoFrame);
    }
}

void SearchScreen::Form_Activate()
{
    gstrSearchText.clear();
    for (int i = 0; i < 3; ++i) {
        const bool shown = !SearchLabel(i).Caption().isEmpty();
        SearchLabel(i).setVisible(shown);
        control(QStringLiteral("cmdOption"), i).setVisible(shown);
    }
    control(QStringLiteral("SearchText")).SetFocus();
}

void SearchScreen::Form_Deactivate()
{
    gstrSearchText.clear();
    setDefaultPointer();
}

void SearchScreen::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    Q_UNUSED(cancel);
    // Closing the dialog by its close box cancels the search.
    if (mode != vbFormCode && isVisible())
        cmdReturn_Click();
}

void SearchScreen::cmdOption_Click(int index)
{
    gintSearchOption = index;
    DoEvents();
    gstrSearchText = SearchArgument(control(QStringLiteral("SearchText")).Text(), gvarWildCard);
    DoEvents();
    Unload();
}

void SearchScreen::cmdReturn_Click()
{
    gstrSearchText.clear();
    Hide();
}

} // namespace zentrak
