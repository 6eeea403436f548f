#include "timelog/MainMenu.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zentrak {

namespace {

int px(int twips)
{
    return qRound(twips / 15.0);
}

QAction *menuItem(QMenu *menu, const char *name, const QString &caption, bool visible)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setVisible(visible);
    return a;
}

QAction *separator(QMenu *menu, const char *name, bool visible)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    a->setVisible(visible);
    return a;
}

} // namespace

MainMenu::MainMenu()
    : FormInstance<MainMenu>(QStringLiteral("MainMenu")), Timer1(new QTimer(this)),
      menuBar(new QMenuBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    auto *client = new QWidget(this);
    layout->addWidget(client);

    struct Label
    {
        int left, top, width, height;
        Qt::Alignment alignment;
    };
    const Label labels[] = {{120, 5880, 1935, 255, Qt::AlignRight},
                            {2160, 5880, 7215, 255, Qt::AlignLeft}};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(QStringLiteral("lblDatabase"), client);
        l->setObjectName(QStringLiteral("lblDatabase"));
        l->setProperty("Index", i);
        l->setGeometry(px(labels[i].left), px(labels[i].top), px(labels[i].width),
                       px(labels[i].height));
        l->setAlignment(labels[i].alignment | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        lblDatabase[i] = l;
    }

    mnuHelp = menuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuContents = menuItem(mnuHelp, "mnuContents", QStringLiteral("Help &Topics"), true);
    mnuIndex = menuItem(mnuHelp, "mnuIndex", QStringLiteral("&Index"), false);
    mnuSearchHelp =
        menuItem(mnuHelp, "mnuSearchHelp", QStringLiteral("&Search for Help On..."), false);
    mnuD30 = separator(mnuHelp, "mnuD30", false);
    mnuUpdateCheck = menuItem(mnuHelp, "mnuUpdateCheck", QStringLiteral("Check for updates"), true);
    mnuAutoUpdate =
        menuItem(mnuHelp, "mnuAutoUpdate", QStringLiteral("Disable Automatic Updates"), true);
    mnuSupport = menuItem(mnuHelp, "mnuSupport", QStringLiteral("Technical &Support"), false);
    mnuWeb1 = menuItem(mnuHelp, "mnuWeb1", QStringLiteral("Web1"), false);
    mnuWeb2 = menuItem(mnuHelp, "mnuWeb2", QStringLiteral("Web2"), false);
    mnuD31 = separator(mnuHelp, "mnuD31", true);
    mnuAbout = menuItem(mnuHelp, "mnuAbout", QStringLiteral("&About Program"), true);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(65535);
    connect(Timer1, &QTimer::timeout, this, &MainMenu::Timer1_Timer);

    resize(px(9630), px(7260 - 405));
}

void MainMenu::Form_Load()
{
    gstrMsgTitle = QStringLiteral("Main Menu");
    setCaption(gstrAppTitle + QStringLiteral(" - ") + gstrMsgTitle);
    Timer1->start();
}

void MainMenu::Form_Activate()
{
    gstrDefaultStatus.clear();
}

void MainMenu::Form_QueryUnload(bool &cancel, UnloadMode mode)
{
    if (mode == vbFormCode)
        return;
    mnuExit_Click();
    // Exit comes back only when the user keeps working.
    cancel = true;
}

void MainMenu::mnuExit_Click()
{
    EndProgram(0);
}

void MainMenu::Timer1_Timer()
{
    try {
        if (!gblnChangesPending && Timer1Hook)
            Timer1Hook();
    } catch (const std::exception &e) {
        UnexpectedError(QStringLiteral("MainMenu:Timer1_Timer"), e);
    }
}

} // namespace zentrak
