#include "core/modSecurity.h"

namespace zentrak {

std::array<Variant, 257> mvarCharMap;

namespace {

constexpr int kFirstCode = 35; // "#"
constexpr int kLastCode = 126; // "~"
constexpr int kAlphabetLength = kLastCode - kFirstCode + 1;

// Each filled alphabet is a rearrangement of the characters "#" to "~": its k-th character stands
// for code 34 + k. The settings row of the control database is written with alphabet 1, so the
// shipped control database and this table must agree.
const char *const kAlphabets[11] = {
    R"~(e-JYvrGuR]<P0AmN`E6)98Q%>,ZW&bVc|SC}a3OF=4LikM#ByK1DtXH?h@Tlo2[x'*+f$7pU(g.5I{/wqs_z:;nd~^j\)~",
    R"~(+DRi-FNc/m$^2X>a0|8LQZ%.xey*:\TJ4;`3HMbP1vY)rO&'EKAWp_SUh#6n9k@Vj}I{f,?z<o(~qug5Cl7Gd]t[=Bsw)~",
    nullptr,
    R"~(8f'{ABdm7~6pK#3ExNQR)L.qOz=M];S?uT_tHr>J-l}ji40$v+59so@(gh[U/wGD*yZbYPX&WC%1\<|eVa,nI^:k`c2F)~",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void fillCharMap(int table)
{
    mvarCharMap.fill(Variant());
    if (table < 0 || table > 10 || !kAlphabets[table])
        return;
    const QString alphabet = QString::fromLatin1(kAlphabets[table]);
    if (alphabet.size() != kAlphabetLength)
        return;
    for (int code = kFirstCode; code <= kLastCode; ++code)
        mvarCharMap[code] = Variant(QString(alphabet.at(code - kFirstCode)));
}

} // namespace

QString ScrambleText(const QString &strText, int intMode, int intTable)
{
    fillCharMap(intTable);
    if (intMode != 0 && intMode != 1)
        return strText;

    QString result;
    result.reserve(strText.size());
    for (const QChar ch : strText) {
        QChar out = ch;
        if (intMode == 0) {
            const int code = ch.unicode();
            if (code < int(mvarCharMap.size()) && mvarCharMap[code].isString())
                out = mvarCharMap[code].toString().at(0);
        } else {
            for (int code = 1; code <= 256; ++code) {
                const Variant &entry = mvarCharMap[code];
                if (entry.isString() && entry.toString().at(0) == ch) {
                    out = QChar(code);
                    break;
                }
            }
        }
        result += out;
    }
    return result;
}

} // namespace zentrak
