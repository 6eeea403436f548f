#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace zentrak {

// The program's own plain-text window, where a text file (the error log, a web form's text) is
// shown for reading and printing: read-only, monospace, maximised and modal.
class TextViewer : public QDialog
{
    Q_OBJECT
public:
    explicit TextViewer(const QString &path, QWidget *parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit *m_text;
};

class TextViewerService
{
public:
    virtual ~TextViewerService() = default;
    // Shows the file and returns when the user has closed the window.
    virtual void showFile(const QString &path) = 0;
};

// The real service shows a TextViewer; tests install a recording double.
void setTextViewerService(TextViewerService *service);
TextViewerService &textViewerService();

// Opens the file in the plain-text window and waits until the user closes it.
void ShowTextFile(const QString &path);

} // namespace zentrak
