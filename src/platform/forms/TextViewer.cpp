#include "platform/forms/TextViewer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zentrak {

TextViewer::TextViewer(const QString &path, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(QFileInfo(path).fileName());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);

    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontDatabase::hasFamily(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_text->setFont(font);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QString content = QString::fromUtf8(file.readAll());
        content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_text->setPlainText(content);
    }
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
