#include "app/SplashScreen.h"

#include "core/BuildInfo.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/StatusBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QtMath>

namespace zentrak {

namespace {

int px(int twips)
{
    return qRound(twips / 15.0);
}

// Points as pixels at 96 dots per inch, so the text keeps its place whatever the screen reports.
int fontPixels(double points)
{
    return qRound(points * 96.0 / 72.0);
}

QFont makeFont(const QString &family, double points, bool bold, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(fontPixels(points));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Sizes in twips. The window's size includes its title bar and borders, 405 twips high; the
// design size and every position are those of the inner area.
constexpr int kDesignWidth = 9465;
constexpr int kDesignHeight = 6720;
constexpr int kWidth = 9630;
constexpr int kHeight = 7260;
constexpr int kFrameHeight = 405;
constexpr int kStatusBarHeight = 375;

struct TwipsBox
{
    int left, top, width, height;
};
constexpr TwipsBox kSubTitle{240, 1800, 9015, 735};
constexpr TwipsBox kCompanyName{55, 6480, 9325, 255};

void place(QWidget *w, const TwipsBox &b)
{
    w->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height));
}

const QString kWindowFont = QStringLiteral("DejaVu Sans"); // for MS Sans Serif
const QString kTitleFont = QStringLiteral("DejaVu Serif"); // for Comic Sans MS

void whiteText(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setAutoFillBackground(false);
}

// The picture is drawn where it shows, at the size it shows: no copy of it is kept beside the
// window's own pixels, and what is hidden behind the other controls is clipped away.
class BackgroundLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setClipRegion(event->region());
        SplashScreen::DrawBackground(p, size());
    }
};

} // namespace

SplashScreen::SplashScreen()
    : FormInstance<SplashScreen>(QStringLiteral("SplashScreen")),
      imgBackground(new BackgroundLabel(this)), SubTitle(new QLabel(this)),
      CompanyName(new QLabel(this)), StatusBar1(new StatusBar(this))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(makeFont(kWindowFont, 8.25, true));
    setFixedSize(px(kDesignWidth), px(kDesignHeight));

    imgBackground->setObjectName(QStringLiteral("imgBackground"));
    imgBackground->setGeometry(0, 0, px(kDesignWidth), px(kDesignHeight));

    SubTitle->setObjectName(QStringLiteral("SubTitle"));
    place(SubTitle, kSubTitle);
    SubTitle->setFont(makeFont(kTitleFont, 24, true, true));
    SubTitle->setAlignment(Qt::AlignRight | Qt::AlignTop);
    whiteText(SubTitle);

    CompanyName->setObjectName(QStringLiteral("CompanyName"));
    place(CompanyName, kCompanyName);
    CompanyName->setFont(makeFont(kWindowFont, 8.25, false));
    CompanyName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    whiteText(CompanyName);

    StatusBar1->setGeometry(0, px(kDesignHeight) - StatusBar1->sizeHint().height(),
                            px(kDesignWidth), StatusBar1->sizeHint().height());
    StatusBar1->hide();
}

QString SplashScreen::CompanyLine(const QString &companyText)
{
    QString line = companyText;
    return line.replace(QLatin1Char(';'), QStringLiteral(" *"));
}

void SplashScreen::Form_Load()
{
    setUpWindow();
    SubTitle->setText(gstrAppTitle + QLatin1Char(' '));
    CompanyName->setText(CompanyLine(QStringLiteral(ZENTRAK_COMPANY)));
    repaint();
}

// The common set-up of a window of the large size: the size, the caption, the place on the screen,
// the status bar, the saved bookmarks and the log line.
void SplashScreen::setUpWindow()
{
    setHourglassPointer();

    const int innerWidth = kWidth;
    const int innerHeight = kHeight - kFrameHeight;

    // The company line keeps its distance from the bottom edge, the title its distance from the
    // right edge, and the picture fills the window.
    place(CompanyName, {kCompanyName.left, innerHeight - (kDesignHeight - kCompanyName.top),
                        kCompanyName.width, kCompanyName.height});
    place(SubTitle, {kSubTitle.left, kSubTitle.top, innerWidth - (kDesignWidth - kSubTitle.width),
                     kSubTitle.height});
    imgBackground->resize(px(innerWidth), px(innerHeight));

    // The splash window has no message title of its own: no dash left dangling after the title.
    setCaption(gstrMsgTitle.isEmpty() ? gstrAppTitle
                                      : gstrAppTitle + QStringLiteral(" - ") + gstrMsgTitle);
    setFixedSize(px(innerWidth), px(innerHeight));
    if (gblnDebugMode) {
        move(px(-30), px(1110));
    } else if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        move(area.x() + (area.width() - px(kWidth)) / 2,
             area.y() + (area.height() - px(kHeight)) / 2);
    }

    StatusBar1->setFixedHeight(px(kStatusBarHeight));
    QFont barFont = StatusBar1->font();
    barFont.setBold(false);
    barFont.setPixelSize(fontPixels(8));
    StatusBar1->setFont(barFont);
    if (StatusBar1->panelCount() < 5)
        StatusBar1->setPanelCount(5);
    const int panelWidths[] = {kWidth - 3390, 530, 570, 1000, 880};
    for (int i = 0; i < 5; ++i)
        StatusBar1->panel(i + 1)->setMinimumWidth(px(panelWidths[i]));
    StatusBar1->setPanelText(1, gstrDefaultStatus);
    StatusBar1->setGeometry(0, px(innerHeight - kStatusBarHeight), px(innerWidth),
                            px(kStatusBarHeight));

    gvarBookmark.fill(Variant());
    WriteLog(QStringLiteral("Form Loaded: ") + Name());
}

QImage SplashScreen::BackgroundPicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    DrawBackground(p, image.size());
    p.end();
    return image;
}

void SplashScreen::DrawBackground(QPainter &p, const QSize &size)
{
    // Dusk over an open road with a clock face in the sky: time and miles.
    const int w = 640, h = 480, horizon = 300;
    p.save();
    p.scale(size.width() / double(w), size.height() / double(h));
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x0a, 0x16, 0x33));
    sky.setColorAt(0.55, QColor(0x1c, 0x3d, 0x6e));
    sky.setColorAt(0.85, QColor(0x6b, 0x5a, 0x8a));
    sky.setColorAt(1.0, QColor(0xe8, 0x9a, 0x5c));
    p.fillRect(0, 0, w, horizon, sky);

    QRadialGradient glow(QPointF(w / 2.0, horizon), 260);
    glow.setColorAt(0.0, QColor(255, 190, 120, 150));
    glow.setColorAt(1.0, QColor(255, 190, 120, 0));
    p.fillRect(0, 0, w, horizon, glow);

    // Stars, placed by a fixed sequence so the picture is the same every time.
    quint32 seed = 20240229;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 90; ++i) {
        const int x = int(next() % w), y = int(next() % (horizon - 90));
        const int a = 90 + int(next() % 140);
        p.setPen(QColor(255, 255, 255, a));
        p.drawPoint(x, y);
    }

    // Hills.
    QPainterPath hills;
    hills.moveTo(0, horizon);
    for (int x = 0; x <= w; x += 8)
        hills.lineTo(x, horizon - 18 - 14 * std::sin(x / 70.0) - 8 * std::sin(x / 23.0 + 1.0));
    hills.lineTo(w, horizon);
    hills.closeSubpath();
    p.fillPath(hills, QColor(0x17, 0x22, 0x3a));

    QLinearGradient ground(0, horizon, 0, h);
    ground.setColorAt(0.0, QColor(0x1d, 0x2b, 0x25));
    ground.setColorAt(1.0, QColor(0x07, 0x0c, 0x0a));
    p.fillRect(0, horizon, w, h - horizon, ground);

    // The road runs to a vanishing point on the horizon.
    const QPointF vanish(w * 0.42, horizon);
    QPolygonF road;
    road << QPointF(vanish.x() - 4, horizon) << QPointF(vanish.x() + 4, horizon)
         << QPointF(w * 0.78, h) << QPointF(w * 0.06, h);
    QLinearGradient asphalt(0, horizon, 0, h);
    asphalt.setColorAt(0.0, QColor(0x3a, 0x3a, 0x44));
    asphalt.setColorAt(1.0, QColor(0x15, 0x15, 0x1a));
    p.setPen(Qt::NoPen);
    p.setBrush(asphalt);
    p.drawPolygon(road);

    // Centre line dashes, longer as they come closer.
    const QPointF bottomCentre(w * 0.42, h);
    // The nearest dash stops short of the company line at the foot.
    for (double t = 0.04; t < 0.8; t *= 1.45) {
        const double t2 = std::min(0.8, t * 1.22);
        const QPointF a = vanish + (bottomCentre - vanish) * t;
        const QPointF b = vanish + (bottomCentre - vanish) * t2;
        p.setPen(QPen(QColor(0xf2, 0xd0, 0x6a), 1.0 + 5.0 * t, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
    }

    // The clock face.
    const QPointF c(150, 130);
    const double r = 78;
    p.setPen(QPen(QColor(255, 255, 255, 170), 3));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(c, r, r);
    for (int i = 0; i < 60; ++i) {
        const double angle = i * M_PI / 30.0;
        const double inner = i % 5 == 0 ? r - 13 : r - 6;
        p.setPen(QPen(QColor(255, 255, 255, i % 5 == 0 ? 200 : 110), i % 5 == 0 ? 3 : 1));
        p.drawLine(c + QPointF(inner * std::sin(angle), -inner * std::cos(angle)),
                   c + QPointF((r - 2) * std::sin(angle), -(r - 2) * std::cos(angle)));
    }
    auto hand = [&](double turns, double length, double width) {
        const double angle = turns * 2 * M_PI;
        p.setPen(QPen(QColor(255, 255, 255, 215), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(length * std::sin(angle), -length * std::cos(angle)));
    };
    hand(10.0 / 12.0 + 8.0 / 720.0, r * 0.5, 5);
    hand(8.0 / 60.0, r * 0.78, 3);
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 4, 4);

    // A darker band at the foot keeps the company line readable.
    QLinearGradient foot(0, h - 60, 0, h);
    foot.setColorAt(0.0, QColor(0, 0, 0, 0));
    foot.setColorAt(1.0, QColor(0, 0, 0, 150));
    p.fillRect(0, h - 60, w, 60, foot);
    p.restore();
}

} // namespace zentrak
