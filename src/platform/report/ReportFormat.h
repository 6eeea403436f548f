#pragma once

#include "platform/vb/Variant.h"

#include <QString>

namespace zentrak {

// Text of a value under a field's output format ("#,##0.00", "$#,##0.00;($#,##0.00)", "mm/dd/yyyy",
// "mmmm d, yyyy", ...), with United States conventions. Null and Empty give "", text that is no
// number or date is shown as it is, and an empty pattern gives the value's plain text.
QString formatReportValue(const Variant &value, const QString &pattern);

} // namespace zentrak
