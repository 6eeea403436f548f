// The program's own plain-text window (the error log, a letter's text for a web form): a readable
// size, lines wrapped at the window's width, and a Close button that ends the modal window.
#include "platform/forms/TextViewer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

// A letter as the web form takes it: each paragraph on one line, far wider than any window.
const QString kParagraph =
    QStringLiteral("I am writing to apply for the position of Senior Engineer posted on your web "
                   "site. My experience in design reviews, testing and project planning matches "
                   "what the position asks for, and I would welcome the chance to talk about it "
                   "with you at a time that suits you.");

class TextViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("tmpWebText.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("Dear Ms. Roe,\r\n\r\n") + kParagraph + QStringLiteral("\r\n"))
                    .toUtf8());
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(TextViewerTest, OpensAtAReadableSizeWithItsLinesWrapped)
{
    TextViewer viewer(file);
    viewer.show();
    QCoreApplication::processEvents();
    auto *text = viewer.findChild<QPlainTextEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(viewer.text(),
              QStringLiteral("Dear Ms. Roe,\n\n") + kParagraph + QStringLiteral("\n"));

    // Room for a line of a letter and a screenful of them, inside the screen's free area.
    const QFontMetrics fm(text->font());
    const QSize shown = text->viewport()->size();
    EXPECT_GE(shown.width(), 80 * fm.horizontalAdvance(QLatin1Char('x'))) << shown.width();
    EXPECT_GE(shown.height(), 24 * fm.lineSpacing()) << shown.height();
    EXPECT_TRUE(viewer.screen()->availableGeometry().contains(viewer.frameGeometry()));

    // The paragraph wraps at the window's width: nothing to scroll sideways.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    const QTextBlock paragraph = text->document()->findBlockByNumber(2);
    ASSERT_TRUE(paragraph.text().startsWith(QStringLiteral("I am writing")));
    EXPECT_GT(paragraph.layout()->lineCount(), 1);
}

TEST_F(TextViewerTest, TheCloseButtonOrEscapeEndsTheModalWindow)
{
    const struct
    {
        const char *name;
        std::function<void(TextViewer &)> close;
    } cases[] = {
        {"Close button",
         [](TextViewer &v) {
             auto *buttons = v.findChild<QDialogButtonBox *>();
             ASSERT_NE(buttons, nullptr);
             QPushButton *close = buttons->button(QDialogButtonBox::Close);
             ASSERT_NE(close, nullptr);
             EXPECT_TRUE(close->isVisible());
             QTest::mouseClick(close, Qt::LeftButton);
         }},
        {"Escape", [](TextViewer &v) { QTest::keyClick(&v, Qt::Key_Escape); }},
    };
    for (const auto &c : cases) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *viewer = qobject_cast<TextViewer *>(QApplication::activeModalWidget());
            if (!viewer) {
                ADD_FAILURE() << c.name << ": no modal text window";
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *v = qobject_cast<TextViewer *>(w))
                        v->reject();
                return;
            }
            seen = true;
            c.close(*viewer);
            // A close that did nothing must not leave the test waiting.
            if (viewer->isVisible()) {
                ADD_FAILURE() << c.name << " left the window open";
                viewer->reject();
            }
        });
        ShowTextFile(file);
        EXPECT_TRUE(seen) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
}

} // namespace
} // namespace zentrak::test
