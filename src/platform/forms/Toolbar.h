#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QToolBar>

class QAction;

namespace zentrak {

class ImageList;

// Button styles, with the original control's values.
enum ToolbarButtonStyle {
    tbrDefault = 0,
    tbrCheck = 1,
    tbrButtonGroup = 2,
    tbrSeparator = 3,
    tbrPlaceholder = 4
};

// A toolbar of keyed buttons with pictures from an image list. A click on a button reports its key
// (the window handles it as Toolbar1's ButtonClick). Buttons are separate actions from the menu
// items, so switching a menu never switches a button and the reverse.
class Toolbar : public QToolBar
{
    Q_OBJECT
public:
    struct Button
    {
        QString key;
        int style = tbrDefault;
        int image = 0; // number in the image list, 0 for none
        QString toolTipText;
        QString description;
        QAction *action = nullptr;
    };

    explicit Toolbar(QWidget *parent = nullptr);

    void setImageList(ImageList *list);
    ImageList *imageList() const { return m_images; }

    // Buttons.Add: appends a button; returns its number (from 1).
    int addButton(const QString &key, int style = tbrDefault, int image = 0);
    int buttonCount() const { return int(m_buttons.size()); }
    // By key (35601 "Element not found" when no button has it) or by number from 1.
    Button &button(const QString &key);
    Button &button(int number);
    bool hasButton(const QString &key) const;
    void setButtonToolTip(const QString &key, const QString &text);
    void setButtonEnabled(const QString &key, bool enabled);
    bool buttonEnabled(const QString &key) const;
    // Presses a button as a click would (tests, keyboard short-cuts).
    void click(const QString &key);

    bool Wrappable = true;
    bool AllowCustomize = true;

signals:
    void buttonClicked(const QString &key);

private:
    QList<Button> m_buttons;
    ImageList *m_images = nullptr;
};

// The program's own toolbar pictures, 32 by 32, by their number in the main window's picture array
// (0 new, 1 open, 2 save, 3 delete, 4 print, 5 preview, 6-9 first/prior/next/last, 10 search,
// 11 find next, 12 return, 13 exit, 14 help, 15 cancel, 16 notes, 17-19 cut/copy/paste, 20
// calendar, 21 modify, 22 report, 23 export). An index outside 0-23 gives an empty picture.
QPixmap toolbarPicture(int index);
constexpr int kToolbarPictureCount = 24;

} // namespace zentrak
