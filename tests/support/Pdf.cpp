/*
 * Runs pdftotext on a file and returns its standard output as text: empty when the process could
 * not start or printed nothing.
 */
#include "support/Pdf.h"

#include <QProcess>
#include <QStringList>

namespace zentrak::test {

QString pdfText(const QString &file, int first, int last)
{
    QStringList args{QStringLiteral("-layout")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last);
    // "-" sends the text to standard output instead of a file.
    args << file << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zentrak::test
