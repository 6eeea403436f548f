#include "framework/modFormSetup.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modGeneralHelpers.h"
#include "framework/modShellUtl.h"
#include "platform/forms/Control.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Widgets.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/ReportOutput.h"
#include "platform/services/Launcher.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>

namespace zentrak {

namespace {

// The reader maker's download page, offered when no program is registered for PDF files.
const QString kReaderWebSite = QStringLiteral("https://get.adobe.com/reader/");

// The status bar after set-up: panel widths in twips (panel 1: the window's width less the rest)
// and the panel styles with the status-bar control's numbers.
constexpr int kStatusBarHeight = 375;
constexpr int kOtherPanelsWidth = 3390;
constexpr int kPanelWidths[] = {0, 530, 570, 1000, 880};
enum PanelStyle { sbrText = 0, sbrCaps = 1, sbrNum = 2, sbrTime = 5, sbrDate = 6 };
constexpr int kPanelStyles[] = {sbrText, sbrNum, sbrCaps, sbrDate, sbrTime};
// The window's title bar with its borders, which the image of the splash window leaves free.
constexpr int kCaptionHeight = 405;

// Runs one step of the set-up: a step that fails is skipped and the next one runs.
void step(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

[[noreturn]] void missing(const QString &name)
{
    throw VbError(vberr::PropertyNotSupported, errorText(vberr::PropertyNotSupported), name);
}

// A named part of the window: a control of the control table, or a widget or menu item that the
// window made itself (the splash window's labels, a hand-built menu).
QObject *element(Form &window, const QString &name)
{
    if (Control *c = window.findControl(name))
        return c->object();
    if (auto *a = window.findChild<QAction *>(name))
        return a;
    if (auto *w = window.findChild<QWidget *>(name))
        return w;
    missing(name);
}

QWidget *widgetElement(Form &window, const QString &name)
{
    if (auto *w = qobject_cast<QWidget *>(element(window, name)))
        return w;
    missing(name);
}

void setShown(Form &window, const QString &name, bool visible)
{
    QObject *o = element(window, name);
    if (auto *a = qobject_cast<QAction *>(o))
        a->setVisible(visible);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setVisible(visible);
    else
        missing(name);
}

void setMenuCaption(Form &window, const QString &name, const QString &caption)
{
    if (auto *a = qobject_cast<QAction *>(element(window, name)))
        a->setText(caption);
    else
        missing(name);
}

StatusBar &statusBarOf(Form &window)
{
    if (StatusBar *bar = window.statusBar())
        return *bar;
    if (auto *bar = window.findChild<StatusBar *>(QStringLiteral("StatusBar1")))
        return *bar;
    missing(QStringLiteral("StatusBar1"));
}

// Sets the window's outer size; a window of fixed size keeps a fixed size, the new one.
void setOuterSize(Form &window, int width, int height)
{
    const bool fixed = window.minimumSize() == window.maximumSize();
    if (fixed) {
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    window.setHeight(height);
    window.setWidth(width);
    if (fixed)
        window.setFixedSize(window.size());
}

// The panels of the lock-key styles show the lock's state, greyed while it is off.
LockKey lockKeyOf(int style)
{
    switch (style) {
    case sbrNum:
        return LockKey::NumLock;
    case sbrCaps:
        return LockKey::CapsLock;
    default:
        return LockKey::None;
    }
}

void refreshClockPanels(StatusBar &bar)
{
    bar.setPanelText(4, Format(Variant(Date()), QStringLiteral("m/d/yyyy")));
    bar.setPanelText(5, Format(Variant(Now()), QStringLiteral("h:nn AM/PM")));
}

// The date and time panels follow the clock.
void startClock(StatusBar &bar)
{
    const QString name = QStringLiteral("StatusBar1Clock");
    if (!bar.findChild<QTimer *>(name)) {
        auto *clock = new QTimer(&bar);
        clock->setObjectName(name);
        clock->setInterval(1000);
        StatusBar *target = &bar;
        QObject::connect(clock, &QTimer::timeout, &bar, [target] { refreshClockPanels(*target); });
        clock->start();
    }
    refreshClockPanels(bar);
}

void setUpStatusBar(Form &window, int windowWidth)
{
    StatusBar &bar = statusBarOf(window);
    step([&] {
        bar.setProperty("fixedHeightPx", twipsToPixels(kStatusBarHeight));
        bar.setFixedHeight(twipsToPixels(kStatusBarHeight));
    });
    step([&] {
        QFont font = bar.font();
        font.setBold(false);
        font.setPointSize(8);
        bar.setFont(font);
    });
    step([&] {
        if (bar.panelCount() < 5)
            bar.setPanelCount(5);
    });
    for (int i = 1; i <= 5; ++i) {
        step([&] {
            QLabel *panel = bar.panel(i);
            if (!panel)
                missing(QStringLiteral("StatusBar1.Panels(%1)").arg(i));
            panel->setProperty("Style", kPanelStyles[i - 1]);
            const int width = i == 1 ? windowWidth - kOtherPanelsWidth : kPanelWidths[i - 1];
            panel->setFixedWidth(qMax(0, twipsToPixels(width)));
        });
    }
    step([&] {
        bar.setPanelText(2, QStringLiteral("NUM"));
        bar.setPanelText(3, QStringLiteral("CAPS"));
        for (int i = 1; i <= 5; ++i)
            bar.setPanelLockKey(i, lockKeyOf(kPanelStyles[i - 1]));
        startClock(bar);
    });
    step([&] { bar.setPanelText(1, gstrDefaultStatus); });
}

// The file of the program folder named by the relative path, found without regard to case.
QString programFile(const QString &relativePath)
{
    return findFileNoCase(gstrAppPath, relativePath);
}

// The program folder's documents live in its "Documentation" folder while the debug switch is on.
QString documentRelativePath(const QString &fileName)
{
    return (gblnDebugMode ? QStringLiteral("Documentation/") : QString()) + fileName;
}

// A document shipped in the program folder, found without regard to case. Reports exported into
// the program folder carry the manual's name in other letters (and on a case-blind file system
// replace it): a file that is a report export is passed over for another of the same name.
QString shippedDocument(const QString &relativePath)
{
    const QString found = programFile(relativePath);
    if (found.isEmpty() || !isReportExport(found))
        return found;
    const QFileInfo exported(found);
    for (const QFileInfo &other : exported.dir().entryInfoList(QDir::Files, QDir::Name)) {
        if (other.fileName().compare(exported.fileName(), Qt::CaseInsensitive) == 0 &&
            !isReportExport(other.filePath()))
            return other.absoluteFilePath();
    }
    return {};
}

// An existing file at the path, matched without regard to case, or "".
QString existingFile(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isFile())
        return fi.absoluteFilePath();
    const QString found = findFileNoCase(fi.absolutePath(), fi.fileName());
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace

// --- Window set-up ---

FormSize formSizeOf(int sizeCode)
{
    switch (sizeCode) {
    case 1:
        return {9630, 7260};
    case 2:
        return {12030, 9060};
    case 3:
        return {15390, 11580};
    default:
        return {0, 0};
    }
}

QString NamedTitle(const QString &name, const QString &title)
{
    const QString separator = QStringLiteral(" - ");
    if (title.compare(name, Qt::CaseInsensitive) == 0 ||
        title.startsWith(name + separator, Qt::CaseInsensitive))
        return title;
    return name + separator + title;
}

void rtnFormSetup(Form &window, int sizeCode)
{
    step([] { setMousePointer(vbHourglass); });

    const int oldWidth = window.Width();
    const int oldHeight = window.Height();
    FormSize size = formSizeOf(sizeCode);
    if (size.width == 0)
        size = {oldWidth, oldHeight};

    // The splash window's picture and labels follow the new size.
    step([&] {
        QWidget *w = widgetElement(window, QStringLiteral("CompanyName"));
        const int top = pixelsToTwips(w->y());
        w->move(w->x(), twipsToPixels(size.height - (oldHeight - top)));
    });
    step([&] {
        QWidget *w = widgetElement(window, QStringLiteral("SubTitle"));
        const int width = pixelsToTwips(w->width());
        w->resize(twipsToPixels(size.width - (oldWidth - width)), w->height());
    });
    step([&] {
        QWidget *w = widgetElement(window, QStringLiteral("imgBackground"));
        w->resize(twipsToPixels(size.width), twipsToPixels(size.height - kCaptionHeight));
    });

    step([&] {
        // A message title that names the program already (the report chooser's) names it once.
        window.setCaption(NamedTitle(gstrAppTitle, gstrMsgTitle));
        window.setMessageTitle(gstrMsgTitle);
    });
    step([&] {
        setOuterSize(window, size.width, size.height);
        window.setLeft(-30);
    });
    step([&] {
        if (gblnDebugMode)
            window.setTop(1110);
        else
            CenterForm(window);
    });

    step([&] { setUpStatusBar(window, size.width); });

    const bool helpFile = !gstrHelpFile.isEmpty() && !existingFile(gstrHelpFile).isEmpty();
    if (helpFile) {
        step([&] {
            setMenuCaption(window, QStringLiteral("mnuContents"), QStringLiteral("&Contents..."));
        });
        step([&] { setShown(window, QStringLiteral("mnuContents"), true); });
        step([&] { setShown(window, QStringLiteral("mnuD30"), true); });
    } else {
        for (const char *name : {"mnuContents", "mnuIndex", "mnuSearchHelp", "mnuD30"})
            step([&] { setShown(window, QLatin1String(name), false); });
    }

    step([&] {
        if (!gstrWeb1.isEmpty() && !gstrWeb1Name.isEmpty()) {
            setMenuCaption(window, QStringLiteral("mnuWeb1"),
                           gstrWeb1Name + QStringLiteral(" on the Web"));
            setShown(window, QStringLiteral("mnuWeb1"), true);
        } else {
            setShown(window, QStringLiteral("mnuWeb1"), false);
        }
    });
    step([&] {
        setMenuCaption(window, QStringLiteral("mnuWeb2"),
                       gstrWeb2Name + QStringLiteral(" on the Web"));
    });
    step([&] { setShown(window, QStringLiteral("mnuWeb2"), true); });
    step([&] { setShown(window, QStringLiteral("mnuD31"), true); });

    gvarBookmark.fill(Variant());
    WriteLog(QStringLiteral("Form Loaded: ") + window.Name());
}

void CenterForm(Form &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window.setLeft(pixelsToTwips(area.x()) + (pixelsToTwips(area.width()) - window.Width()) / 2);
    window.setTop(pixelsToTwips(area.y()) + (pixelsToTwips(area.height()) - window.Height()) / 2);
}

bool IsFormLoaded(const QString &formName)
{
    const QList<Form *> loaded = Form::forms();
    return std::any_of(loaded.begin(), loaded.end(),
                       [&](Form *f) { return f->Name() == formName; });
}

void SetProgramDisplay(Form &window)
{
    Q_UNUSED(window);
}

// --- Help, web links and documents ---

void rtnHelpContents(const QString &topic)
{
    Q_UNUSED(topic);
    try {
        if (gstrHelpFile.isEmpty())
            return;
        const QString file = existingFile(gstrHelpFile);
        // Without a viewer for the help file the command does nothing.
        if (file.isEmpty() || helpViewer(file).isEmpty())
            return;
        launcherService().openUrl(QUrl::fromLocalFile(file));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("rtnHelpContents"), e);
    }
}

void rtnShellExecute(const QString &target, Form *window)
{
    Q_UNUSED(window);
    try {
        openTarget(target);
    } catch (const std::exception &) {
    }
}

QString UserManualFile()
{
    return shippedDocument(documentRelativePath(gstrExeName + QStringLiteral(".PDF")));
}

bool rtnShowDocumentsMenu(Form &window)
{
    try {
        const bool exists = !UserManualFile().isEmpty();
        setShown(window, QStringLiteral("mnuDocuments"), exists);
        return exists;
    } catch (const std::exception &) {
        step([&] { setShown(window, QStringLiteral("mnuDocuments"), false); });
        return false;
    }
}

void rtnOpenDocument(const QString &fileName)
{
    const QString relative = documentRelativePath(fileName);
    const QString path = gstrAppPath + relative;
    const QString found = shippedDocument(relative);
    if (found.isEmpty() || !QFileInfo(found).isFile()) {
        gstrMsg = QStringLiteral("Unable to find doucment file '") + path + QLatin1Char('\'') +
                  vbCrLf + QStringLiteral("Request canceled");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return;
    }
    if (ShellDocument(QStringLiteral("PDF"), found, true))
        return;
    gstrMsg = QStringLiteral("Adobe Acrobat Reader (r) is required to view these document files") +
              vbCrLf +
              QStringLiteral("You may download the lastest version from Adobe's web site") +
              QStringLiteral(" (") + kReaderWebSite + QStringLiteral(") ");
    gintResponse = MsgBox(gstrMsg, vbOKOnly | vbInformation, gstrMsgTitle);
}

// --- The company logo and picture fitting ---

QString CompanyLogoFile()
{
    for (const char *extension : {".GIF", ".BMP", ".JPG"}) {
        const QString found = programFile(QStringLiteral("CompanyLogo") + QLatin1String(extension));
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return QString();
}

void LoadCompanyLogo(Control &image, int alignment)
{
    const QString logo = CompanyLogoFile();
    if (!logo.isEmpty())
        rtnLoadPicture(logo, image, alignment, image.Height(), image.Width());
}

void rtnLoadPicture(const QString &filePath, Control &image, int alignment, int boxHeight,
                    int boxWidth)
{
    // A window's image control has no zoom mode: it is sized to fit the box itself.
    int top = 0;
    int left = 0;
    step([&] { image.setVisible(false); });
    step([&] {
        top = image.Top();
        left = image.Left();
    });
    if (filePath.isEmpty()) {
        step([&] { image.setVisible(true); });
        return;
    }
    if (!QFileInfo(filePath).isFile()) {
        gintResponse = MsgBox(
            QStringLiteral("Image was not found at the specified location.  The file may ") +
                QStringLiteral("have been renamed or moved.  Please select a new file name."),
            vbOKOnly | vbExclamation, gstrMsgTitle);
        return;
    }
    auto *picture = image.as<PictureWidget>();
    // Unstretched, the control takes the picture's natural size.
    step([&] {
        if (picture)
            picture->setStretch(false);
        const QPixmap pixmap(filePath);
        if (pixmap.isNull())
            throw VbError(481, QStringLiteral("Invalid picture"), filePath);
        image.setPicture(pixmap);
        image.Move(left, top, pixelsToTwips(pixmap.width()), pixelsToTwips(pixmap.height()));
    });
    int width = boxWidth;
    int height = boxHeight;
    step([&] {
        const QSize fitted =
            fitInside(QSize(image.Width(), image.Height()), QSize(boxWidth, boxHeight));
        width = fitted.width();
        height = fitted.height();
        image.Move(left, top, width, height);
    });
    step([&] {
        if (picture)
            picture->setStretch(true);
    });
    step([&] {
        switch (alignment) {
        case 0:
            image.Move(left, top);
            break;
        case 1:
            image.Move(left + boxWidth - width, top + boxHeight - height);
            break;
        case 2:
            image.Move(left + (boxWidth - width) / 2, top + (boxHeight - height) / 2);
            break;
        default:
            break;
        }
    });
    step([&] {
        if (QWidget *w = image.widget())
            w->update();
        image.setVisible(true);
    });
}

void ChooseProgramPrinter()
{
    try {
        // The set-up is one print's bound: Qt's questions for the printers and for the one chosen
        // give up within the print system's wait, and one that goes unanswered is told instead of
        // a dialog without printers.
        const PrintSystemBound bound;
        PrinterAccess &access = printerAccess();
        try {
            access.requirePrintSystem();
            const QString current = access.printerName();
            access.requirePrintSystem();
            const std::optional<QString> chosen = dialogService().printerSetup(current, [&access] {
                try {
                    access.requirePrintSystem();
                    return true;
                } catch (const VbError &) {
                    return false;
                }
            });
            access.requirePrintSystem();
            if (chosen && !chosen->isEmpty()) {
                // A printer Qt cannot find is no change: the printer stays as it was.
                access.currentPrinter().setPrinterName(*chosen);
                access.requirePrintSystem();
            }
        } catch (const VbError &e) {
            gstrMsg = QStringLiteral("The printer could not be set up: ") + e.description + '.';
            gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        }
    } catch (const std::exception &) {
    }
}

} // namespace zentrak
