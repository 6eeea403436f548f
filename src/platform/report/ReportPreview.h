#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace zentrak {

class Report;

// The preview window of a report run: its pages with navigation, zoom and a print button.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(Report &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    int currentPage() const; // 1-based
    void setCurrentPage(int page);
    double zoomFactor() const;

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    // Prints the run with the printer dialog.
    void print();

private:
    void paintRequested(QPrinter *printer);
    void updateNavigation();

    Report &m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageTotal = nullptr;
};

// Runs the report (unless it has run) and shows its pages in a maximised modal window over
// `parent`; returns when the user closes it. A run that closed itself without pages shows nothing.
void showPreview(Report &report, QWidget *parent = nullptr);

// Tests look at the window instead of waiting for a user: with a hook installed, showPreview shows
// the window without blocking, hands it to the hook and closes it when the hook returns.
using PreviewHook = std::function<void(ReportPreview &)>;
void setPreviewHook(PreviewHook hook);

} // namespace zentrak
