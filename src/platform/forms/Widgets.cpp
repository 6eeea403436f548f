#include "platform/forms/Widgets.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabBar>

namespace zentrak {

// --- Single-line text ---

namespace {

// What ends a line or separates words on the lines a text comes from: the line breaks (CR, LF,
// vertical tab, form feed, NEL, the Unicode line and paragraph separators) and the tab.
bool separatesWords(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool keptOnOneLine(QChar c)
{
    // The C0 and C1 controls and DEL.
    return c.category() != QChar::Other_Control;
}

constexpr QChar kBlank = u' ';

struct OneLine
{
    QString text;
    qsizetype mark = -1; // where the position asked about (the caret) ends up in the text
    // The text ended in blanks and breaks with a break among them, none of which was kept.
    bool endsInBreak = false;
};

// singleLineText, also telling where a position of the text ends up.
OneLine oneLine(const QString &text, qsizetype mark)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul < 0 ? text.size() : nul;
    OneLine r;
    r.text.reserve(end);
    // The blanks and breaks since the last character kept wait for the next one. Blanks alone
    // stay as typed. With a break among them they separate two lines: one blank between two
    // words, nothing at either end of the text.
    QString blanks;
    bool broken = false;
    qsizetype markInGap = -1;
    auto closeGap = [&](bool atEnd) {
        if (broken) {
            const bool separate = !atEnd && !r.text.isEmpty();
            if (markInGap >= 0)
                r.mark = r.text.size() + (separate ? 1 : 0);
            if (separate)
                r.text += kBlank;
            r.endsInBreak = atEnd && nul < 0;
        } else {
            if (markInGap >= 0)
                r.mark = r.text.size() + markInGap;
            r.text += blanks;
        }
        blanks.clear();
        broken = false;
        markInGap = -1;
    };
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (i == mark)
            markInGap = blanks.size();
        if (separatesWords(c)) {
            broken = true;
            continue;
        }
        if (c == kBlank) {
            blanks += c;
            continue;
        }
        if (!keptOnOneLine(c))
            continue;
        closeGap(false);
        r.text += c;
    }
    if (mark >= end && r.mark < 0)
        markInGap = blanks.size();
    closeGap(true);
    if (r.mark < 0 || r.mark > r.text.size())
        r.mark = r.text.size();
    return r;
}

} // namespace

QString singleLineText(const QString &text)
{
    return oneLine(text, text.size()).text;
}

SingleLineValidator::SingleLineValidator(QObject *parent) : QValidator(parent)
{
    QLineEdit *line = box();
    if (!line)
        return;
    // A break waits only while the caret stays at the end of the text, in the box, as the paste
    // left it.
    line->installEventFilter(this);
    connect(line, &QLineEdit::cursorPositionChanged, this, [this, line](int, int now) {
        if (now != line->text().size())
            m_breakWaiting = false;
    });
    connect(line, &QLineEdit::selectionChanged, this, [this, line] {
        if (line->hasSelectedText())
            m_breakWaiting = false;
    });
}

QLineEdit *SingleLineValidator::box() const
{
    return qobject_cast<QLineEdit *>(parent());
}

bool SingleLineValidator::eventFilter(QObject *watched, QEvent *event)
{
    // A menu, a message box or another window taking the focus and giving it back is no move: the
    // user may fetch the next line to paste from elsewhere.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_breakWaiting = false;
    }
    return QValidator::eventFilter(watched, event);
}

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    // What the box already holds: the text kept last time, coming back as the box takes it.
    if (input == m_kept)
        return Acceptable;
    const QLineEdit *line = box();
    // Typed, pasted or dropped by the user, rather than set by the program: the box's undo
    // history holds the edit (setting the text empties it).
    const bool edited = line && line->isUndoAvailable();
    const qsizetype caret = qBound(0, pos, int(input.size()));
    const bool atEnd = caret == input.size();
    OneLine r;
    bool joined = false;
    if (m_breakWaiting && edited && atEnd && input.size() > m_kept.size() &&
        input.startsWith(m_kept) && input.at(m_kept.size()) != kBlank) {
        // Text added after a line break pasted at the end: the break still separates it from the
        // word before, unless the blank would push the text past the box's length.
        QString source = input;
        source.insert(m_kept.size(), QLatin1Char('\n'));
        r = oneLine(source, caret + 1);
        joined = !line || r.text.size() <= line->maxLength();
    }
    if (!joined)
        r = oneLine(input, caret);
    // A break pasted at the end waits for what the user types next.
    m_breakWaiting = edited && atEnd && r.endsInBreak;
    m_kept = r.text;
    if (r.text != input) {
        input = r.text;
        pos = int(r.mark);
    }
    return Acceptable;
}

// --- MultiLineTextBox ---

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::enforceMaxLength);
}

void MultiLineTextBox::setMaxLength(int n)
{
    m_maxLength = n < 0 ? 0 : n;
    enforceMaxLength();
}

void MultiLineTextBox::setText(const QString &t)
{
    if (t == toPlainText())
        return;
    setPlainText(t);
}

void MultiLineTextBox::enforceMaxLength()
{
    // The limit applies to typing and pasting; text set by code is cut the same way. The text
    // also ends at a NUL, as in the system's own edit boxes.
    const QString text = toPlainText();
    int limit = m_maxLength > 0 ? m_maxLength : int(text.size());
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        limit = qMin(limit, int(nul));
    if (m_enforcing || text.size() <= limit)
        return;
    m_enforcing = true;
    QTextCursor c = textCursor();
    int pos = qMin(c.position(), limit);
    setPlainText(text.left(limit));
    c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
    m_enforcing = false;
}

// --- ComboBoxWidget ---

ComboBoxWidget::ComboBoxWidget(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(8);
}

void ComboBoxWidget::setLocked(bool locked)
{
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

void ComboBoxWidget::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void ComboBoxWidget::keyPressEvent(QKeyEvent *e)
{
    if (m_locked) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
        case Qt::Key_F4:
            e->accept();
            return;
        default:
            if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
                e->accept();
                return;
            }
        }
    }
    QComboBox::keyPressEvent(e);
}

void ComboBoxWidget::wheelEvent(QWheelEvent *e)
{
    if (m_locked)
        return;
    QComboBox::wheelEvent(e);
}

void ComboBoxWidget::mousePressEvent(QMouseEvent *e)
{
    if (m_locked) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(e);
}

void ComboBoxWidget::paintEvent(QPaintEvent *e)
{
    if (isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.fillRect(field, palette().color(QPalette::Base));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = field.adjusted(1, 1, -1, -1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    opt.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Text));
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// --- DataGridWidget ---

DataGridWidget::DataGridWidget(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void DataGridWidget::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    setColumnCount(int(columns.size()));
    QStringList headers;
    for (const auto &c : columns)
        headers << c.caption;
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, (columns[i].widthTwips + 7) / 15);
}

void DataGridWidget::setRows(const QList<QStringList> &rows)
{
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(c < rows[r].size() ? rows[r][c] : QString());
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            if (c < m_columns.size())
                item->setTextAlignment(m_columns[c].alignment);
            setItem(r, c, item);
        }
    }
}

QStringList DataGridWidget::rowTexts(int row) const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c) {
        auto *it = item(row, c);
        out << (it ? it->text() : QString());
    }
    return out;
}

// --- TabControlWidget ---

TabControlWidget::TabControlWidget(const QStringList &captions, QWidget *parent) : QWidget(parent)
{
    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_bar = new QTabBar(this);
    m_bar->setExpanding(true);
    m_bar->setDrawBase(false);
    m_bar->setFocusPolicy(Qt::TabFocus);
    // The focus of the control is its tab bar's, where it shows: the control itself is no
    // second stop of Tab that shows nothing.
    setFocusProxy(m_bar);
    for (const QString &c : captions) {
        m_bar->addTab(c);
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(m_pages.size()));
        m_pages.append(page);
    }
    m_bar->raise();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == 0);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int now) {
        if (now < 0 || now == m_current)
            return;
        int previous = m_current;
        m_current = now;
        for (int i = 0; i < m_pages.size(); ++i)
            m_pages[i]->setVisible(i == now);
        m_bar->raise();
        emit switched(now, previous);
    });
}

void TabControlWidget::setCurrent(int tab)
{
    if (tab < 0 || tab >= m_pages.size())
        return;
    m_bar->setCurrentIndex(tab);
}

QWidget *TabControlWidget::page(int tab) const
{
    return tab >= 0 && tab < m_pages.size() ? m_pages[tab] : nullptr;
}

QString TabControlWidget::caption(int tab) const
{
    return m_bar->tabText(tab);
}

void TabControlWidget::setCaption(int tab, const QString &caption)
{
    m_bar->setTabText(tab, caption);
}

void TabControlWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutPages();
}

void TabControlWidget::layoutPages()
{
    int barHeight = m_bar->sizeHint().height();
    m_bar->setGeometry(0, 0, width(), barHeight);
    m_panel->setGeometry(0, barHeight - 1, width(), height() - barHeight + 1);
    // Pages cover the whole control, so children keep the control's coordinates.
    for (QWidget *p : m_pages)
        p->setGeometry(0, 0, width(), height());
    m_panel->lower();
    m_bar->raise();
}

// --- PictureWidget ---

PictureWidget::PictureWidget(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureWidget::setPicture(const QPixmap &p)
{
    m_picture = p;
    refresh();
}

void PictureWidget::setStretch(bool s)
{
    m_stretch = s;
    refresh();
}

void PictureWidget::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    if (m_stretch)
        refresh();
}

void PictureWidget::refresh()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    setPixmap(m_stretch ? m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : m_picture);
}

// --- TimerControl ---

TimerControl::TimerControl(QObject *parent) : QTimer(parent)
{
    setSingleShot(false);
}

void TimerControl::setControlEnabled(bool e)
{
    m_enabled = e;
    apply();
}

void TimerControl::setControlInterval(int ms)
{
    m_interval = ms < 0 ? 0 : ms;
    apply();
}

void TimerControl::apply()
{
    if (m_enabled && m_interval > 0)
        start(m_interval);
    else
        stop();
}

// --- ImageList ---

QPixmap ImageList::image(int number) const
{
    return number >= 1 && number <= m_images.size() ? m_images[number - 1] : QPixmap();
}

} // namespace zentrak
