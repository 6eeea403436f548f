/*
 * Shows the About box and supplies the program icon, licence file lookup and legal notice that
 * other windows also use. The constructor builds the controls from the layout table, draws the
 * separator line, styles the pictures and text areas, fixes the size and binds the three buttons.
 * Form_Load then fills the captions and the two text areas from the program globals, the program
 * file's date and the company lines. StartSysInfo is static, so it can be called without an About
 * box.
 */
#include "framework/frmAbout.h"

#include "core/BuildInfo.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "framework/modGeneralHelpers.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TextViewer.h"
#include "platform/forms/Widgets.h"
#include "platform/services/Launcher.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QtMath>

namespace zentrak {

namespace {

// Outer size of the box in twips.
constexpr int kWidth = 6720;
constexpr int kHeight = 5310;
// Side of the icon pixmap in pixels, not twips.
constexpr int kIconPixels = 32;

// Positions inside Picture2 are those of the picture box.
// clang-format off
const QList<ControlDef> &layoutTable()
{
    // Built once on first call; positions and sizes are in twips, and Picture1's offsets are
    // measured inside Picture2, which contains it.
    static const QList<ControlDef> table = {
        {"Picture2", ControlKind::PictureBox, "", 120, 120, 780, 3180},
        {"Picture1", ControlKind::PictureBox, "", 105, 105, 540, 540, "Picture2"},
        {"txtAbout", ControlKind::TextBox, "", 1020, 120, 5460, 1215, "", 1},
        {"txtCopyright", ControlKind::TextBox, "", 1020, 1440, 5460, 1860, "", 1},
        {"lblWarning", ControlKind::Label, "", 120, 3540, 4785, 1245},
        {"cmdOkay", ControlKind::CommandButton, "O K", 5025, 3540, 1455, 375},
        {"cmdEULA", ControlKind::CommandButton, "VIEW EULA", 5025, 3975, 1455, 375},
        {"cmdSystem", ControlKind::CommandButton, "SYSTEM", 5025, 4410, 1455, 375},
    };
    return table;
}
// clang-format on

// Line2, between the text area and the warning with the buttons.
constexpr int kLineLeft = 120;
// 3420 lies between Picture2's bottom (120 + 3180 = 3300) and the warning's top at 3540.
constexpr int kLineTop = 3420;
// Ends at 6480, the right edge of the text areas and buttons (1020 + 5460, 5025 + 1455).
constexpr int kLineWidth = 6360;

const QString kWarning = QStringLiteral(
    "Warning: this program is protected by copyright law and international treaties. Copying or "
    "distributing it, or any part of it, without permission may lead to civil and criminal "
    "penalties and will be prosecuted to the full extent of the law.");

const QString kSysInfoUnavailable =
    QStringLiteral("System Information Is Unavailable At This Time");

const QString kLineBreak = QStringLiteral("\n");

// Does nothing when the control has no widget. Without auto-fill the white Window colour would not
// be painted behind a child widget.
void whitePicture(Control &c)
{
    if (QWidget *w = c.widget()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::white);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

// A read-only text area on the button face, with its vertical scroll bar.
void buttonFaceText(Control &c)
{
    // as<> yields null for a control of another kind, so nothing is changed for it.
    if (auto *t = c.as<QPlainTextEdit>()) {
        QPalette p = t->palette();
        // The base colour is taken from the application's button colour so the text area blends
        // into the dialog face.
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        t->setPalette(p);
        t->setReadOnly(true);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

void append(Control &textBox, const QString &text)
{
    // Reads the whole text and writes it back, so each call replaces the control's text with the
    // longer string.
    textBox.setText(textBox.Text() + text);
}

// The program file's date, "MM/DD/YYYY"; 53 when the file is missing.
QString programFileDate()
{
    const QFileInfo file(gstrAppPath + gstrExeName);
    // Raising here, instead of returning a placeholder, means the caller's version line is never
    // appended.
    if (!file.exists())
        raiseError(vberr::FileNotFound, file.filePath());
    return file.lastModified().date().toString(QStringLiteral("MM/dd/yyyy"));
}

// The program folder's system-information program, or "".
QString systemInfoProgram()
{
    const QString setting = InstallationSetting(QStringLiteral("SystemInfoProgram")).trimmed();
    if (setting.isEmpty())
        return QString();
    // A setting containing '/' is a path and is used only if it names an existing executable file;
    // any other value is a program name looked up by the launcher.
    if (setting.contains(QLatin1Char('/'))) {
        const QFileInfo fi(setting);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return launcherService().findProgram(setting);
}

// The program's own icon: a clock face over a road at dusk, as on the splash picture.
QIcon drawnIcon()
{
    // The drawing uses a 64-unit grid scaled to each size, so one set of coordinates serves all
    // four pixmaps; at 16 pixels the scale is 0.25.
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        QLinearGradient sky(0, 0, 0, 64);
        sky.setColorAt(0.0, QColor(0x0a, 0x16, 0x33));
        sky.setColorAt(0.7, QColor(0x1c, 0x3d, 0x6e));
        sky.setColorAt(1.0, QColor(0xe8, 0x9a, 0x5c));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
        QPolygonF road;
        road << QPointF(30, 44) << QPointF(34, 44) << QPointF(50, 63) << QPointF(14, 63);
        p.setBrush(QColor(0x2a, 0x2a, 0x33));
        p.drawPolygon(road);
        p.setPen(QPen(QColor(0xf2, 0xd0, 0x6a), 2));
        p.drawLine(QPointF(32, 48), QPointF(32, 60));
        const QPointF c(32, 24);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(c, 16, 16);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(0, -11));
        p.drawLine(c, c + QPointF(8, 4));
        // The painter must be finished before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon ProgramIcon()
{
    const QIcon application = QApplication::windowIcon();
    // An icon with no available sizes holds no pixmaps and is treated as unset.
    if (!application.isNull() && !application.availableSizes().isEmpty())
        return application;
    // Drawn once, on the first call that finds no application icon.
    static const QIcon own = drawnIcon();
    return own;
}

QString LicenseFile()
{
    return findFileNoCase(gstrAppPath, QStringLiteral("License.txt"));
}

QString LegalCopyright()
{
#ifdef ZENTRAK_COPYRIGHT
    return QStringLiteral(ZENTRAK_COPYRIGHT);
#else
    return QStringLiteral("Copyright (C) Zentrak Software; All rights reserved.");
#endif
}

frmAbout::frmAbout() : FormInstance<frmAbout>(QStringLiteral("frmAbout"))
{
    // Title bar with a close button only: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    buildControls(*this, layoutTable());

    // The line is added after buildControls so it sits in the client area beside the table's
    // controls.
    auto *line = new QFrame(clientArea());
    line->setObjectName(QStringLiteral("Line2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Left, top and width are converted from twips, but the height stays at 2 pixels so the sunken
    // frame shows as a thin line.
    line->setGeometry(twipsToPixels(kLineLeft), twipsToPixels(kLineTop), twipsToPixels(kLineWidth),
                      2);

    whitePicture(control(QStringLiteral("Picture2")));
    whitePicture(control(QStringLiteral("Picture1")));
    // Removing the frame and centring the picture puts the 32-pixel icon in the middle of the
    // 540-twip box.
    if (auto *frame = control(QStringLiteral("Picture1")).as<QFrame>())
        frame->setFrameShape(QFrame::NoFrame);
    if (auto *picture = control(QStringLiteral("Picture1")).as<PictureWidget>())
        picture->setAlignment(Qt::AlignCenter);
    buttonFaceText(control(QStringLiteral("txtAbout")));
    buttonFaceText(control(QStringLiteral("txtCopyright")));
    control(QStringLiteral("lblWarning")).setCaption(kWarning);

    setWidth(kWidth);
    setHeight(kHeight);
    // Fixing the size after setting it in twips keeps the box from being resized.
    setFixedSize(size());

    on(QStringLiteral("cmdOkay"), Event::Click, [this](EventArgs &) { cmdOkay_Click(); });
    on(QStringLiteral("cmdEULA"), Event::Click, [this](EventArgs &) { cmdEULA_Click(); });
    on(QStringLiteral("cmdSystem"), Event::Click, [this](EventArgs &) { cmdSystem_Click(); });
}

void frmAbout::Form_Load()
{
    // A step that fails ends the filling; the box shows what was filled until then.
    try {
        CenterForm(*this);
        setCaption(QStringLiteral("About ") + gstrAppTitle);
        // The icon is scaled to kIconPixels whatever sizes it holds.
        control(QStringLiteral("Picture1"))
            .setPicture(ProgramIcon().pixmap(kIconPixels, kIconPixels));
        // Hidden when the program folder has no licence file, so the button never opens nothing.
        control(QStringLiteral("cmdEULA")).setVisible(!LicenseFile().isEmpty());

        Control &about = control(QStringLiteral("txtAbout"));
        // Cleared first because append adds to the existing text; a second load would otherwise
        // repeat the lines.
        about.setText(QString());
        // The program file is named after the program: its name is given once.
        append(about, NamedTitle(gstrExeName, gstrAppTitle));
        append(about, kLineBreak + QStringLiteral("Version ") +
                          FormatVersion(ZENTRAK_VERSION_MAJOR, ZENTRAK_VERSION_MINOR,
                                        ZENTRAK_VERSION_REVISION) +
                          QStringLiteral(" (") + programFileDate() + QStringLiteral(")"));
        // The version always appears in brackets; the "- date" part is added only when an update
        // date is known.
        QString updated = kLineBreak + QStringLiteral("Database last updated: ") +
                          QStringLiteral("(v") + gstrDBVersion + QStringLiteral(") ");
        if (!gstrDBUpdated.isEmpty())
            updated += QStringLiteral("- ") + gstrDBUpdated;
        append(about, updated);
        // The path as it is, as the main window shows it: capitals would name another file.
        append(about, kLineBreak + QStringLiteral("Database location:     ") + gstrDataSource);

        Control &copyright = control(QStringLiteral("txtCopyright"));
        // Each "; " in the notice starts a new line, and two line breaks leave a blank line before
        // the company lines.
        copyright.setText(LegalCopyright().replace(QStringLiteral("; "), kLineBreak) + kLineBreak +
                          kLineBreak);
        // ParseCompanyName fills gstrCompanyInfoParts, of which only elements 1 to 5 are shown;
        // each gets its own line even when empty.
        ParseCompanyName();
        for (int i = 1; i <= 5; ++i)
            append(copyright, gstrCompanyInfoParts[std::size_t(i)] + kLineBreak);
    } catch (const std::exception &) {
    }
}

void frmAbout::cmdOkay_Click()
{
    Unload();
}

void frmAbout::cmdEULA_Click()
{
    // Looked up again rather than trusted from load time, in case the file has gone since the
    // button was shown.
    const QString file = LicenseFile();
    if (file.isEmpty())
        return;
    ShowTextFile(file);
    gintResponse = -1;
}

void frmAbout::cmdSystem_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    try {
        const QString program = systemInfoProgram();
        // Returns only when a program was found and startDetached reports non-zero; otherwise, or
        // after any exception in the lookup or start, falls through to the message.
        if (!program.isEmpty() && launcherService().startDetached(program, {}, vbNormalFocus) != 0)
            return;
    } catch (const std::exception &) {
    }
    MsgBox(kSysInfoUnavailable, vbOKOnly | vbInformation, gstrAppTitle);
}

} // namespace zentrak
