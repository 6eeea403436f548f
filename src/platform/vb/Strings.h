#pragma once

// The runtime's string helpers where their rules differ from QString's: positions count from 1,
// Trim removes blanks only (not tabs or line breaks), and out-of-range arguments raise 5.

#include <QString>

namespace zentrak {

inline const QString vbCrLf = QStringLiteral("\r\n");
inline const QString vbCr = QStringLiteral("\r");
inline const QString vbLf = QStringLiteral("\n");
inline const QString vbTab = QStringLiteral("\t");

constexpr int vbBinaryCompare = 0;
constexpr int vbTextCompare = 1;

QString Left(const QString &s, qsizetype length);
QString Right(const QString &s, qsizetype length);
// From position `start` (1 = the first character); a negative length means to the end.
QString Mid(const QString &s, qsizetype start, qsizetype length = -1);
// The position (from 1) of `find` in `s` at or after `start`, or 0. An empty `find` gives `start`
// (0 when `start` is past the end of `s`); vbTextCompare ignores letter case.
qsizetype InStr(qsizetype start, const QString &s, const QString &find,
                int compare = vbBinaryCompare);
qsizetype InStr(const QString &s, const QString &find);
QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);

} // namespace zentrak
