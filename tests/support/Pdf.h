#pragma once

#include <QString>

namespace zentrak::test {

// The text of a PDF file as `pdftotext -layout` gives it: pages `first` to `last`, or all of them.
QString pdfText(const QString &file, int first = 0, int last = 0);

} // namespace zentrak::test
