#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace zentrak {

// The program's own plain-text window, where a text file (the error log, a web form's text) is
// shown for reading and copying: read-only, monospace, its lines wrapped at the window's width, a
// Close button under the text, modal. It opens at a readable size (some 100 columns by 36 lines, as
// much of that as the screen holds), which is also its size where the desktop does not maximise it.
class TextViewer : public QDialog
{
    Q_OBJECT
public:
    explicit TextViewer(const QString &path, QWidget *parent = nullptr);
    QString text() const;

    // What the window opens with: columns by lines of its font.
    static constexpr int kColumns = 100;
    static constexpr int kLines = 36;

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
