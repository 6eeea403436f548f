/*
 * Builds a fixed, icon-only toolbar whose buttons sit in m_buttons in the order added and are
 * found by key or by number from 1. Each button other than a separator is a QAction whose trigger
 * emits buttonClicked with its key. Lookups that find nothing throw VbError. toolbarPicture loads
 * numbered pictures from a resource bundle registered on first use.
 */
#include "platform/forms/Toolbar.h"

#include "platform/forms/Widgets.h"
#include "platform/vb/VbError.h"

#include <QAction>
#include <QIcon>

// Resources of a static library are registered by hand, once, before the first picture is read.
static void initToolbarResources()
{
    // The flag makes later calls skip the registration; the first toolbarPicture call with an
    // index in range performs it.
    static bool done = false;
    if (!done) {
        done = true;
        Q_INIT_RESOURCE(forms_toolbar);
    }
}

namespace zentrak {

Toolbar::Toolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void Toolbar::setImageList(ImageList *list)
{
    m_images = list;
    // A null list leaves the icon size as it was.
    if (list)
        setIconSize(QSize(list->ImageWidth, list->ImageHeight));
}

int Toolbar::addButton(const QString &key, int style, int image)
{
    Button b;
    b.key = key;
    b.style = style;
    b.image = image;
    // A separator gets no name, icon or click signal, yet still takes a number.
    if (style == tbrSeparator) {
        b.action = addSeparator();
    } else {
        b.action = addAction(QString());
        b.action->setObjectName(key);
        if (m_images && image > 0)
            b.action->setIcon(QIcon(m_images->image(image)));
        connect(b.action, &QAction::triggered, this, [this, key] { emit buttonClicked(key); });
    }
    m_buttons.append(b);
    // The count after appending is the new button's number: the third button added returns 3.
    return int(m_buttons.size());
}

Toolbar::Button &Toolbar::button(const QString &key)
{
    // An empty key matches no button, so a keyless separator is never found by key.
    for (auto &b : m_buttons)
        if (!key.isEmpty() && b.key == key)
            return b;
    throw VbError(35601, QStringLiteral("Element not found"));
}

Toolbar::Button &Toolbar::button(int number)
{
    if (number < 1 || number > m_buttons.size())
        throw VbError(35600, QStringLiteral("Index out of bounds"));
    return m_buttons[number - 1];
}

bool Toolbar::hasButton(const QString &key) const
{
    for (const auto &b : m_buttons)
        if (!key.isEmpty() && b.key == key)
            return true;
    return false;
}

void Toolbar::setButtonToolTip(const QString &key, const QString &text)
{
    Button &b = button(key);
    b.toolTipText = text;
    b.action->setToolTip(text);
}

void Toolbar::setButtonEnabled(const QString &key, bool enabled)
{
    button(key).action->setEnabled(enabled);
}

bool Toolbar::buttonEnabled(const QString &key) const
{
    for (const auto &b : m_buttons)
        if (b.key == key)
            return b.action->isEnabled();
    throw VbError(35601, QStringLiteral("Element not found"));
}

void Toolbar::click(const QString &key)
{
    Button &b = button(key);
    // A disabled or hidden button ignores the press, as a click on it would.
    if (b.action->isEnabled() && b.action->isVisible())
        b.action->trigger();
}

QPixmap toolbarPicture(int index)
{
    if (index < 0 || index >= kToolbarPictureCount)
        return {};
    initToolbarResources();
    // The index is padded to two digits: index 5 reads 05.png.
    return QPixmap(QStringLiteral(":/zentrak/toolbar/%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

} // namespace zentrak
