/*
 * Builds the vendor-letterhead weekly project sheet by handing rptTimeSheet3 this report's name
 * and the six vendor-named controls its letterhead uses.
 */
#include "reports/rptTimeSheet5.h"

namespace zentrak {

rptTimeSheet5::rptTimeSheet5()
    : rptTimeSheet3(QStringLiteral("rptTimeSheet5"),
                    {QStringLiteral("imgVendorLogo"), QStringLiteral("lblVendorAddress"),
                     QStringLiteral("lblVendorCityStZip"), QStringLiteral("lblVendorPhone"),
                     QStringLiteral("lblVendorFAX"), QStringLiteral("txtPONumber")})
{}

} // namespace zentrak
