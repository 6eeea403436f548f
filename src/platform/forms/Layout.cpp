/*
 * Builds a window's controls and menus from its layout and menu tables, and holds the small
 * helpers they share. buildControls splits each row's name into a base name and an array index,
 * and finds the parent widget for the row's container: the client area, a control's widget, or a
 * tab page. It then creates the Qt widget or object for the row's kind and registers it with the
 * form under that name and index. buildMenus walks its table the same way and turns its rows into
 * menu bar titles, submenus, separators or commands. Rows are handled in table order, so a
 * container or parent menu must already have been built.
 */
#include "platform/forms/Layout.h"

#include "platform/forms/Form.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <cmath>

namespace zentrak {

void splitControlName(const QString &text, QString &name, int &index)
{
    // A name that fails any check below stays whole with index -1: "txtDay(x)", "txtDay(-1)" and
    // "(1)", whose parenthesis opens at 0, all come back unchanged.
    index = -1;
    name = text;
    int open = text.indexOf(QLatin1Char('('));
    if (open > 0 && text.endsWith(QLatin1Char(')'))) {
        bool ok = false;
        // The text between the parentheses: for "txtDay(1)" open is 6 and the size 9, so mid(7, 1)
        // gives "1".
        int n = text.mid(open + 1, text.size() - open - 2).toInt(&ok);
        if (ok && n >= 0) {
            name = text.left(open);
            index = n;
        }
    }
}

namespace {

// Finds the widget a row's control is placed in: the client area for "", a page of a tab control,
// or the named control's own widget. It throws error 380, carrying the container text, when the
// page does not exist or the control has no widget.
QWidget *containerWidget(Form &form, const QString &container)
{
    if (container.isEmpty())
        return form.clientArea();
    QString name = container;
    int page = -1;
    int colon = container.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        name = container.left(colon);
        // Text after the colon that is not a number gives page 0, as toInt returns 0 when it
        // fails.
        page = container.mid(colon + 1).toInt();
    }
    QString base;
    int index;
    splitControlName(name, base, index);
    Control &c = index >= 0 ? form.control(base, index) : form.control(base);
    if (auto *tabs = c.as<TabControlWidget>()) {
        // A tab control named without a page, as "SSTab1", takes the control on its first page.
        QWidget *p = tabs->page(page < 0 ? 0 : page);
        if (!p)
            throw VbError(380, QStringLiteral("Invalid property value"), container);
        return p;
    }
    if (QWidget *w = c.widget())
        return w;
    throw VbError(380, QStringLiteral("Invalid property value"), container);
}

// Every code keeps the text at the top; any code other than 1 and 2 aligns it left.
Qt::Alignment labelAlignment(int style)
{
    switch (style) {
    case 1:
        return Qt::AlignRight | Qt::AlignTop;
    case 2:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

} // namespace

void buildControls(Form &form, const QList<ControlDef> &table)
{
    for (const ControlDef &d : table) {
        QString name;
        int index;
        splitControlName(d.name, name, index);
        // Timers and image lists are not widgets, so their container is never looked up; they
        // become QObject children of the form instead.
        QWidget *parent = d.kind == ControlKind::Timer || d.kind == ControlKind::ImageList
                              ? nullptr
                              : containerWidget(form, d.container);
        QObject *object = nullptr;
        QWidget *widget = nullptr;
        switch (d.kind) {
        case ControlKind::Label: {
            auto *l = new QLabel(d.caption, parent);
            // Captions wrap within the label's fixed box.
            l->setWordWrap(true);
            l->setAlignment(labelAlignment(d.style));
            widget = l;
            break;
        }
        case ControlKind::TextBox:
            if (d.style == 1) {
                auto *t = new MultiLineTextBox(parent);
                t->setText(d.caption);
                widget = t;
            } else {
                auto *t = new QLineEdit(parent);
                t->setValidator(new SingleLineValidator(t));
                t->setText(d.caption);
                widget = t;
            }
            break;
        case ControlKind::ComboBox: {
            auto *c = new ComboBoxWidget(parent);
            // Style 0 makes an editable combo whose typed text never becomes a new list item. Any
            // other style stays a plain drop-down list, and its caption is not used.
            if (d.style == 0) {
                c->setEditable(true);
                c->setInsertPolicy(QComboBox::NoInsert);
                c->setEditText(d.caption);
            }
            widget = c;
            break;
        }
        case ControlKind::ListBox:
            widget = new QListWidget(parent);
            break;
        case ControlKind::CheckBox:
            widget = new QCheckBox(d.caption, parent);
            break;
        case ControlKind::OptionButton:
            widget = new QRadioButton(d.caption, parent);
            break;
        case ControlKind::CommandButton: {
            auto *b = new QPushButton(d.caption, parent);
            // Without this, a button that takes the focus in a dialog can become the default
            // button and be pressed by Return.
            b->setAutoDefault(false);
            widget = b;
            break;
        }
        case ControlKind::Frame:
            widget = new QGroupBox(d.caption, parent);
            break;
        case ControlKind::PictureBox: {
            auto *p = new PictureWidget(parent);
            p->setFrameShape(QFrame::Panel);
            p->setFrameShadow(QFrame::Sunken);
            // Unlike an Image, a picture box has a sunken frame and takes the focus from both Tab
            // and clicks.
            p->setFocusPolicy(Qt::StrongFocus);
            widget = p;
            break;
        }
        case ControlKind::Image:
            widget = new PictureWidget(parent);
            break;
        case ControlKind::TabControl:
            // One page per caption: "General|Details" gives two pages.
            widget = new TabControlWidget(d.caption.split(QLatin1Char('|')), parent);
            widget->setFocusPolicy(Qt::StrongFocus);
            break;
        case ControlKind::DataGrid:
            widget = new DataGridWidget(parent);
            break;
        case ControlKind::MonthView: {
            auto *cal = new QCalendarWidget(parent);
            cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            // One letter a weekday, as the system's month view heads its columns: whole or
            // shortened names do not fit a column of a month view the designed size.
            cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
            cal->setGridVisible(false);
            // Only the dates the program holds (1/1/100 to 12/31/9999): a year typed as 1 or 20
            // in the calendar's own year box must not reach a date field. A calendar whose date a
            // record window stores takes the date fields' narrower range while it takes input.
            cal->setDateRange(vbFirstDate(), vbLastDate());
            // Keys move the day at once, as in the system's month view. A date typed into the
            // calendar's own editor would take effect a moment later, after a command had already
            // read the calendar or shown another date in it.
            cal->setDateEditEnabled(false);
            widget = cal;
            break;
        }
        case ControlKind::ProgressBar: {
            auto *p = new QProgressBar(parent);
            p->setTextVisible(false);
            widget = p;
            break;
        }
        case ControlKind::Toolbar: {
            auto *t = new Toolbar(parent);
            // Only the row's height is handed on, in pixels, as a property; these bars get no
            // geometry from the row below.
            if (d.height > 0)
                t->setProperty("fixedHeightPx", twipsToPixels(d.height));
            widget = t;
            break;
        }
        case ControlKind::StatusBar: {
            auto *s = new StatusBar(parent);
            if (d.height > 0)
                s->setProperty("fixedHeightPx", twipsToPixels(d.height));
            widget = s;
            break;
        }
        case ControlKind::Timer: {
            auto *t = new TimerControl(&form);
            // A timer's style field holds its interval in milliseconds.
            t->setControlInterval(d.style);
            object = t;
            break;
        }
        case ControlKind::ImageList:
            object = new ImageList(&form);
            break;
        case ControlKind::Menu:
            // Menus come only from buildMenus; a menu row in this table stops the build with error
            // 380.
            throw VbError(380, QStringLiteral("Menus are built from the menu table"), d.name);
        }
        if (widget) {
            object = widget;
            // The Qt object keeps the full name with its "(n)", while the form registers the split
            // base name and index.
            widget->setObjectName(d.name);
            if (d.kind != ControlKind::Toolbar && d.kind != ControlKind::StatusBar)
                widget->setGeometry(twipsToPixels(d.left), twipsToPixels(d.top),
                                    twipsToPixels(d.width), twipsToPixels(d.height));
            if (!d.visible)
                widget->setVisible(false);
        } else if (object) {
            object->setObjectName(d.name);
        }
        form.addControl(d.kind, name, index, object);
    }
}

// A row's parent must be an earlier row, named in full with any "(n)"; otherwise error 380 is
// thrown as soon as the row is reached.
void buildMenus(Form &form, const QList<MenuDef> &table)
{
    // A row that other rows name as parent is a menu; any other row is a command.
    QSet<QString> parents;
    for (const MenuDef &d : table)
        if (!d.parent.isEmpty())
            parents.insert(d.parent);
    QMenuBar *bar = form.menuBar();
    QHash<QString, QMenu *> menus;
    for (const MenuDef &d : table) {
        QString name;
        int index;
        splitControlName(d.name, name, index);
        QAction *action = nullptr;
        QMenu *parentMenu = d.parent.isEmpty() ? nullptr : menus.value(d.parent, nullptr);
        if (!d.parent.isEmpty() && !parentMenu)
            throw VbError(380, QStringLiteral("Menu parent must come first"), d.name);
        // Being named as a parent wins over the caption: such a row always becomes a submenu, or a
        // menu bar title when it has no parent. What the form registers is that QMenu's own
        // action.
        if (parents.contains(d.name)) {
            QMenu *m = parentMenu ? parentMenu->addMenu(d.caption) : bar->addMenu(d.caption);
            m->setObjectName(d.name);
            menus.insert(d.name, m);
            action = m->menuAction();
        } else if (d.caption == QLatin1String("-")) {
            action = parentMenu ? parentMenu->addSeparator() : bar->addSeparator();
        } else {
            action = parentMenu ? parentMenu->addAction(d.caption) : bar->addAction(d.caption);
            // Only command rows take a shortcut; a shortcut on a menu or separator row is ignored.
            if (!d.shortcut.isEmpty())
                action->setShortcut(QKeySequence(d.shortcut));
        }
        action->setObjectName(d.name);
        // Only checked rows are made checkable, so an unchecked row stays a plain command.
        if (d.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setVisible(d.visible);
        form.addControl(ControlKind::Menu, name, index, action);
    }
}

// Scales both sides by the smaller of the two ratios and rounds. A 200×100 picture in a 50×50 box
// gives s = min(0.25, 0.5) = 0.25, and so 50×25.
QSize fitInside(const QSize &picture, const QSize &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return box;
    const double s =
        std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return {int(std::lround(picture.width() * s)), int(std::lround(picture.height() * s))};
}

QFont windowFont()
{
    // When the family is not installed, Qt's font matching substitutes another one at the same
    // pixel size.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

} // namespace zentrak
