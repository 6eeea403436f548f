/*
 * Looks up a ZIP+4 code by building a query address on the installation setting ZipPlus4Address,
 * fetching that page through the web service and reading the code out of the answer.
 * rtnGetZipPlus4 drives the path: it checks the setting, shows an hourglass and a status message
 * while the page loads, puts back the status bar's earlier text, then passes the page to
 * ZipPlus4FromPage with the state encoded as in the query. A missing setting, an empty page or a
 * page with no code is told in a message box, returns an empty string and is reported through the
 * optional outcome.
 */
#include "jobsearch/modZipPlus4.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/services/WebRequest.h"

#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace zentrak {

// Milliseconds given to openUrl for each look-up.
int gintZipPlus4TimeoutMs = kDefaultWebTimeoutMs;

namespace {

const QString kPath = QStringLiteral("zip4/zcl_0_results.jsp");

// An address the look-up can ask: http or https, and a host.
bool isWebAddress(const QString &address)
{
    // Strict mode makes a malformed address invalid rather than corrected, so isValid rejects it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void tell(const QString &message)
{
    gstrMsg = message;
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbInformation, gstrMsgTitle);
}

} // namespace

// Form-style encoding: tabs and line breaks become blanks, outer blanks are trimmed, each blank
// becomes '+', letters, digits and "-._~" stay, and every other UTF-8 byte becomes %XX, e.g. "12
// Main St." gives "12+Main+St." and "é" gives "%C3%A9".
QString rtnURLEncode(const QString &text)
{
    QString line = text;
    for (QChar &c : line)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    // Blanks only: the look-up trims nothing else.
    qsizetype from = 0, to = line.size();
    while (from < to && line.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && line.at(to - 1) == QLatin1Char(' '))
        --to;
    line = line.mid(from, to - from);

    QString out;
    const QByteArray utf8 = line.toUtf8();
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ')
            out += QLatin1Char('+');
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                 b == '-' || b == '.' || b == '_' || b == '~')
            out += QLatin1Char(char(b));
        else
            out += QStringLiteral("%%1").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString ZipPlus4Url(const QString &baseAddress, const QString &street, const QString &city,
                    const QString &state)
{
    QString base = baseAddress.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The street goes in address2 with address1 left empty; keys keep this order and empty ones
    // still appear as "key=".
    const QList<QPair<const char *, QString>> keys = {
        {"visited", QStringLiteral("1")},
        {"pagenumber", QStringLiteral("0")},
        {"firmname", QString()},
        {"address2", rtnURLEncode(street)},
        {"address1", QString()},
        {"city", rtnURLEncode(city)},
        {"state", rtnURLEncode(state)},
        {"urbanization", QString()},
        {"zip5", QString()},
        {"submit.x", QStringLiteral("6")},
        {"submit.y", QStringLiteral("15")},
    };
    QStringList query;
    for (const auto &[key, value] : keys)
        query << QLatin1String(key) + QLatin1Char('=') + value;
    return base + QLatin1Char('/') + kPath + QLatin1Char('?') + query.join(QLatin1Char('&'));
}

QString ZipPlus4FromPage(const QString &page, const QString &encodedState)
{
    // The state framed by non-breaking-space entities; the code follows its second occurrence, so
    // the first is skipped. For "WA" the marker is "&nbsp;WA&nbsp;&nbsp;".
    const QString marker = QStringLiteral("&nbsp;") + encodedState + QStringLiteral("&nbsp;&nbsp;");
    const qsizetype first = page.indexOf(marker, 0, Qt::CaseInsensitive);
    if (first < 0)
        return QString();
    const qsizetype second = page.indexOf(marker, first + marker.size(), Qt::CaseInsensitive);
    if (second < 0)
        return QString();
    const qsizetype at = second + marker.size();
    // Ten characters, the length of "98101-1234".
    const QString candidate = page.mid(at, 10);
    static const QRegularExpression shape(QStringLiteral("^[0-9]{5}-[0-9]{4}$"));
    if (!shape.match(candidate).hasMatch())
        return QString();
    // Four digits and then a fifth are no ZIP+4 code, whatever their first four would be.
    if (at + 10 < page.size() && page.at(at + 10).isDigit())
        return QString();
    // A part that is all zeros, as in "98101-0000", is no code.
    if (candidate.left(5).toInt() <= 0 || candidate.right(4).toInt() <= 0)
        return QString();
    return candidate;
}

QString rtnGetZipPlus4(QWidget *statusWindow, const QString &street, const QString &city,
                       const QString &state, ZipPlus4Outcome *outcome)
{
    ZipPlus4Outcome result = ZipPlus4Outcome::Found;
    QString code;
    // A setting of only blanks counts as none.
    const QString base = InstallationSetting(QStringLiteral("ZipPlus4Address")).trimmed();
    if (base.isEmpty()) {
        result = ZipPlus4Outcome::NotSetUp;
        tell(QStringLiteral("The ZIP+4 look-up is not set up: the installation settings give no "
                            "address of the postal service's ZIP+4 page (ZipPlus4Address in "
                            "Zentrak.ini)."));
    } else if (!isWebAddress(base)) {
        result = ZipPlus4Outcome::NotSetUp;
        tell(QStringLiteral("The ZIP+4 look-up is not set up: the installation setting "
                            "ZipPlus4Address in Zentrak.ini, \"") +
             base +
             QStringLiteral("\", is not a web address. It must begin with http:// or https://, "
                            "followed by the host of the postal service's ZIP+4 page."));
    } else {
        // What the status bar showed (the prompt of the field double-clicked) comes back once the
        // page is in.
        auto *bar = statusWindow
                        ? statusWindow->findChild<StatusBar *>(QStringLiteral("StatusBar1"))
                        : nullptr;
        // The earlier text is kept, and later restored, only when the window has a StatusBar1.
        const QString shown = bar ? bar->panelText(1) : QString();
        setMousePointer(vbHourglass);
        rtnStatusMessage(statusWindow, QStringLiteral("Locating USPS ZIP+4 for address..."));
        const QString page =
            webService().openUrl(ZipPlus4Url(base, street, city, state), gintZipPlus4TimeoutMs);
        setMousePointer(vbDefault);
        if (bar)
            rtnStatusMessage(statusWindow, shown);
        // An empty page stands for any failure or timeout of the request.
        if (page.isEmpty()) {
            result = ZipPlus4Outcome::NoAnswer;
            tell(QStringLiteral("Unable to obtain ZIP+4 Information: the postal service's ZIP+4 "
                                "page did not answer. Please try again later."));
        } else {
            // The state is encoded as it was in the query, so the marker matches what the page
            // echoes.
            code = ZipPlus4FromPage(page, rtnURLEncode(state));
            if (code.isEmpty()) {
                result = ZipPlus4Outcome::NoCode;
                tell(QStringLiteral("Unable to obtain ZIP+4 Information: Invalid or Incomplete "
                                    "Address Information"));
            }
        }
    }
    // Reset on every path, including both not-set-up cases.
    setMousePointer(vbDefault);
    // A null outcome pointer leaves the result unreported.
    if (outcome)
        *outcome = result;
    return code;
}

} // namespace zentrak
