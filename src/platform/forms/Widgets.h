#pragma once

// The widgets behind the control kinds where plain Qt widgets lack a property the windows use
// (a locked combo box, a multi-line text box with a maximum length, a tab control whose pages share
// the control's own coordinates, a timer with the original Enabled/Interval pair), and the rule of
// the text a single-line text box holds.

#include "platform/vb/Variant.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>
#include <QWidget>

class QFrame;
class QLineEdit;
class QTabBar;

namespace zentrak {

// What a single-line text box keeps of a text, however it arrives (typed, pasted, dropped or set by
// code): the text ends at a NUL, as in the system's own edit boxes (what follows one would be
// stored by one database and dropped by another), and it holds no line break, tab or other control
// character, none of which a key types into such a box (Enter and Tab move on). A line break or a
// tab separated words where the text came from: together with the blanks beside them, a run of
// them (CR LF is one break) becomes one blank between words and nothing at either end ("Line1
// Co\r\nLine2 Co" and "Line1 Co \r\n Line2 Co" become "Line1 Co Line2 Co", "Acme \n" "Acme");
// blanks with no break among them stay as typed; any other control character is dropped
// ("ding\adong" "dingdong").
QString singleLineText(const QString &text);

// Keeps a single-line text box to singleLineText; the caret stays after what was before it. A line
// break the user pastes at the end of the text shows as nothing, as at the end of any text, but
// still separates the next word typed or pasted right there ("Line1\n", then "Line2", gives "Line1
// Line2"); a blank typed there is that separator itself. The break no longer waits once the caret
// moves or the focus goes to another field.
class SingleLineValidator : public QValidator
{
    Q_OBJECT
public:
    // The parent is the box (a QLineEdit) it keeps.
    explicit SingleLineValidator(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *box() const;
    // The text last kept, and whether a break pasted at its end waits for what follows.
    mutable QString m_kept;
    mutable bool m_breakWaiting = false;
};

class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);
    void setMaxLength(int n); // 0: no limit
    int maxLength() const { return m_maxLength; }
    QString text() const { return toPlainText(); }
    void setText(const QString &t);

private:
    void enforceMaxLength();
    int m_maxLength = 0;
    bool m_enforcing = false;
};

// A combo box that can be locked: it keeps the focus and its selection but the user cannot change
// it.
class ComboBoxWidget : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxWidget(QWidget *parent = nullptr);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    // A drop-down list shows its text field in the field colour, as a text box does.
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_locked = false;
};

// The weekly grids: read-only rows under fixed column headings.
class DataGridWidget : public QTableWidget
{
    Q_OBJECT
public:
    struct Column
    {
        QString caption;
        int widthTwips = 1000;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    explicit DataGridWidget(QWidget *parent = nullptr);
    void setColumns(const QList<Column> &columns);
    // One row per entry, one text per column.
    void setRows(const QList<QStringList> &rows);
    QStringList rowTexts(int row) const;
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

private:
    QList<Column> m_columns;
    bool m_locked = true;
};

// Tabbed pages whose children are placed in the control's own coordinates (the tab strip included),
// as on the original tabbed dialog control. Click reports the tab selected before.
class TabControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TabControlWidget(const QStringList &captions, QWidget *parent = nullptr);
    int count() const { return int(m_pages.size()); }
    int current() const { return m_current; }
    void setCurrent(int tab);
    QWidget *page(int tab) const;
    QString caption(int tab) const;
    void setCaption(int tab, const QString &caption);
    QTabBar *tabBar() const { return m_bar; }

signals:
    void switched(int current, int previous);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutPages();
    QTabBar *m_bar;
    QFrame *m_panel;
    QList<QWidget *> m_pages;
    int m_current = 0;
};

// A picture box or image: shows its picture, stretched to the control when asked.
class PictureWidget : public QLabel
{
    Q_OBJECT
public:
    explicit PictureWidget(QWidget *parent = nullptr);
    void setPicture(const QPixmap &p);
    QPixmap picture() const { return m_picture; }
    void setStretch(bool s);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();
    QPixmap m_picture;
    bool m_stretch = false;
};

// The original timer: Enabled and Interval together decide whether it ticks (interval 0 never
// does).
class TimerControl : public QTimer
{
    Q_OBJECT
public:
    explicit TimerControl(QObject *parent = nullptr);
    void setControlEnabled(bool e);
    bool controlEnabled() const { return m_enabled; }
    void setControlInterval(int ms);
    int controlInterval() const { return m_interval; }

private:
    void apply();
    bool m_enabled = true;
    int m_interval = 0;
};

// A toolbar's pictures, numbered from 1 in the order they were added, all of one size.
class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr) : QObject(parent) {}
    int ImageHeight = 16;
    int ImageWidth = 16;
    int count() const { return int(m_images.size()); }
    void add(const QPixmap &p) { m_images.append(p); }
    QPixmap image(int number) const;
    void clear() { m_images.clear(); }

private:
    QList<QPixmap> m_images;
};

} // namespace zentrak
