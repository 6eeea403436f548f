// The company logo in a report layout's image control. (The report engine's control kinds share a
// name with the windows' control kinds, so this file sees only the report side.)

#include "HelpersFixture.h"

#include "framework/modFormSetup.h"
#include "platform/report/Report.h"

#include <QImage>

namespace zentrak::test {

namespace {

class ReportLogoTest : public HelpersTest
{
protected:
    // Each call adds a new 1500-twip page header section holding an image control placed at 0,0
    // and sized 2610 by 1170.
    ReportControl &logoControl()
    {
        ReportSection &header =
            m_report.addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1500);
        return header.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 2610, 1170});
    }
    // Writes a solid PNG of the given pixel size under the test folder, whatever extension the
    // name carries.
    void savePicture(const QString &name, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path(name), "PNG"));
    }

    Report m_report{QStringLiteral("rptLogoTest")};
};

} // namespace

// With no logo file the control keeps a null picture and its Stretch sizing. Once a file exists,
// it takes the picture at 80 by 20, switches to Zoom and keeps its box.
TEST_F(ReportLogoTest, TheLogoZoomsInsideTheControl)
{
    ReportControl &logo = logoControl();
    logo.setSizing(ImageSizing::Stretch);
    LoadCompanyLogo(logo, 0);
    EXPECT_TRUE(logo.picture().isNull()) << "no logo file: the control shows its design";
    EXPECT_EQ(logo.sizing(), ImageSizing::Stretch);

    savePicture(QStringLiteral("companylogo.bmp"), 80, 20);
    LoadCompanyLogo(logo, 0);
    EXPECT_EQ(logo.picture().size(), QSize(80, 20));
    EXPECT_EQ(logo.sizing(), ImageSizing::Zoom);
    EXPECT_TRUE(logo.visible());
    EXPECT_EQ(logo.box(), QRect(0, 0, 2610, 1170));
}

TEST_F(ReportLogoTest, AMissingPictureLeavesTheControlHidden)
{
    ReportControl &logo = logoControl();
    // An empty path leaves the control visible, while a path to a missing file hides it and shows
    // a single message box.
    rtnLoadPicture(QString(), logo, 0, logo.height(), logo.width());
    EXPECT_TRUE(logo.visible());
    rtnLoadPicture(path(QStringLiteral("CompanyLogo.GIF")), logo, 0, logo.height(), logo.width());
    EXPECT_FALSE(logo.visible());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("Image was not found at the specified location.")));
}

} // namespace zentrak::test
