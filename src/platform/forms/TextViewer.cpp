#include "platform/forms/TextViewer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace zentrak {

TextViewer::TextViewer(const QString &path, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TextViewer"));
    m_text->setObjectName(QStringLiteral("text"));
    setWindowTitle(QFileInfo(path).fileName());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    // Escape still closes the window, as every dialog; the button says how to.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontDatabase::hasFamily(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_text->setFont(font);
    m_text->setReadOnly(true);
    // A letter for a web form holds a paragraph on a line: each is read whole, without scrolling.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QString content = QString::fromUtf8(file.readAll());
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_text->setPlainText(content);
    }

    // The text area's own size hint is a few words wide: the window opens at the readable size
    // instead, within the screen's free area.
    const QFontMetrics fm = m_text->fontMetrics();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_text);
    const int frame = 2 * m_text->frameWidth() + 2 * int(m_text->document()->documentMargin());
    QSize wanted(kColumns * fm.horizontalAdvance(QLatin1Char('x')) + scrollBar + frame,
                 kLines * fm.lineSpacing() + frame);
    const QMargins margins = layout->contentsMargins();
    wanted +=
        QSize(margins.left() + margins.right(),
              margins.top() + margins.bottom() + layout->spacing() + buttons->sizeHint().height());
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    // The keys scroll and copy the text; Escape or the button closes the window.
    m_text->setFocus();
}

QString TextViewer::text() const
{
    return m_text->toPlainText();
}

namespace {

class DialogTextViewerService : public TextViewerService
{
public:
    void showFile(const QString &path) override
    {
        TextViewer viewer(path, QApplication::activeWindow());
        viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
        viewer.exec();
    }
};

TextViewerService *g_service = nullptr;

} // namespace

void setTextViewerService(TextViewerService *service)
{
    g_service = service;
}

TextViewerService &textViewerService()
{
    static DialogTextViewerService real;
    return g_service ? *g_service : real;
}

void ShowTextFile(const QString &path)
{
    textViewerService().showFile(path);
}

} // namespace zentrak
