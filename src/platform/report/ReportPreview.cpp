/*
 * Shows a report's finished run in a modal dialog built on QPrintPreviewWidget, with a toolbar for
 * paging, zoom, printing and closing. The pages are drawn on a screen-resolution page device set
 * to the report's own paper, and the view asks for them through paintRequested. The page spin box
 * and the view's current page follow each other: the box moves the view, and previewChanged or
 * setCurrentPage write the view's page back with the box's signals blocked. showPreview runs the
 * report first and either runs the dialog modally or hands it to an installed hook.
 */
#include "platform/report/ReportPreview.h"

#include "platform/forms/MessageBox.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrak {

namespace {
// A function-local static, so the hook exists on first use; an empty function means no hook is
// installed.
PreviewHook &hookSlot()
{
    static PreviewHook hook;
    return hook;
}

// The page device the preview lays the pages on. It needs no printer (Print goes to the program's
// own), so the print system is not asked for one: a server that never answers would hold the
// preview for a minute a question before it showed.
std::unique_ptr<QPrinter> pageDevice()
{
    const PrintSystemOutOfReach aside;
    return std::make_unique<QPrinter>(QPrinter::ScreenResolution);
}
} // namespace

void setPreviewHook(PreviewHook hook)
{
    hookSlot() = std::move(hook);
}

ReportPreview::ReportPreview(Report &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(pageDevice())
{
    setWindowTitle(report.caption());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    // Zero margins and full page make the device's origin the paper's corner, where the display
    // list's coordinates start.
    m_printer->setPageLayout(displayPageLayout(report.displayList()));
    m_printer->setFullPage(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    layout->addWidget(m_view, 1);

    m_toolBar->addAction(tr("Print..."), this, &ReportPreview::print);
    m_toolBar->addSeparator();
    m_toolBar->addAction(tr("First"), this, &ReportPreview::firstPage);
    m_toolBar->addAction(tr("Previous"), this, &ReportPreview::previousPage);
    m_page = new QSpinBox(this);
    // The range is at least 1 to 1, so a list without pages still gives the box a valid range.
    m_page->setRange(1, std::max(1, int(report.displayList().pages.size())));
    m_toolBar->addWidget(m_page);
    m_pageTotal = new QLabel(this);
    m_toolBar->addWidget(m_pageTotal);
    m_toolBar->addAction(tr("Next"), this, &ReportPreview::nextPage);
    m_toolBar->addAction(tr("Last"), this, &ReportPreview::lastPage);
    m_toolBar->addSeparator();
    m_toolBar->addAction(tr("Zoom In"), this, &ReportPreview::zoomIn);
    m_toolBar->addAction(tr("Zoom Out"), this, &ReportPreview::zoomOut);
    m_toolBar->addAction(tr("Page Width"), this, &ReportPreview::fitWidth);
    m_toolBar->addAction(tr("Whole Page"), this, &ReportPreview::fitPage);
    m_toolBar->addSeparator();
    m_toolBar->addAction(tr("Close"), this, &QDialog::accept);

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintRequested);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updateNavigation);
    // The view is set only when the box names another page, so a value written back from the view
    // causes no further call.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_view->currentPage())
            m_view->setCurrentPage(page);
    });
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitToWidth();
    // updatePreview makes the view emit paintRequested and draw every page; only then does
    // updateNavigation find the page total.
    m_view->updatePreview();
    updateNavigation();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::paintRequested(QPrinter *printer)
{
    const DisplayList &list = m_report.displayList();
    // With no pages the painter is never begun on the device.
    if (list.pages.empty())
        return;
    QPainter painter(printer);
    paintDisplayPages(painter, *printer, list, 0, int(list.pages.size()) - 1);
}

void ReportPreview::updateNavigation()
{
    m_pageTotal->setText(tr(" of %1 ").arg(m_view->pageCount()));
    // Without the blocker, setValue would emit valueChanged and set the view's page again from
    // inside its own update.
    const QSignalBlocker block(m_page);
    m_page->setValue(m_view->currentPage());
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    // Out-of-range requests stop at the ends: on a 5-page preview nextPage on page 5 asks for 6
    // and gets 5, previousPage on page 1 asks for 0 and gets 1. With no pages the upper bound is
    // still 1.
    m_view->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updateNavigation();
}

double ReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
}

void ReportPreview::firstPage()
{
    setCurrentPage(1);
}

void ReportPreview::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportPreview::zoomIn()
{
    m_view->zoomIn();
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut();
}

void ReportPreview::fitWidth()
{
    m_view->fitToWidth();
}

void ReportPreview::fitPage()
{
    m_view->fitInView();
}

void ReportPreview::print()
{
    try {
        // The result is ignored: a cancelled printer dialog shows nothing. Only a VbError, such as
        // the printer error 482, becomes a message.
        printReport(m_report, true, this);
    } catch (const VbError &e) {
        // In the words the report chooser's Print uses.
        MsgBox(QStringLiteral("The report could not be printed: ") + e.description + '.',
               vbExclamation);
    }
}

void showPreview(Report &report, QWidget *parent)
{
    report.run();
    // A cancelled run or one without pages returns before any window is made.
    if (report.isCancelled() || report.displayList().pages.empty())
        return;
    ReportPreview preview(report, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // With a hook, exec never runs, so no event loop waits for a user; the window is closed as
    // soon as the hook returns.
    if (hookSlot()) {
        preview.show();
        hookSlot()(preview);
        preview.close();
        return;
    }
    preview.exec();
}

} // namespace zentrak
