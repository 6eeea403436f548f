#pragma once

#include "platform/forms/Form.h"

#include <QImage>

class QLabel;
class QPainter;

namespace zentrak {

class StatusBar;

// The window shown while the program starts: the program title and the company line over a
// picture.
class SplashScreen : public FormInstance<SplashScreen>
{
    Q_OBJECT
public:
    SplashScreen();

    QLabel *imgBackground;
    QLabel *SubTitle;
    QLabel *CompanyName;
    StatusBar *StatusBar1;

    // The company text of the version information as one line: each ";" becomes " *".
    static QString CompanyLine(const QString &companyText);
    // The background picture, 640 by 480 pixels, and the same drawn over a box of `size` pixels.
    static QImage BackgroundPicture();
    static void DrawBackground(QPainter &painter, const QSize &size);

protected:
    void Form_Load() override;

private:
    void setUpWindow();
};

} // namespace zentrak
