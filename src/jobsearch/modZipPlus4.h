#pragma once

// The ZIP+4 look-up: asks the postal service's ZIP+4 page for the nine-digit code of a street, a
// city and a state, and cuts the code out of the page's text. The page's scheme and host are the
// installation setting "ZipPlus4Address" (empty as shipped: the look-up then says it is not set up
// and asks nothing; so it does when the setting is no http or https address).

#include <QString>

class QWidget;

namespace zentrak {

// How long the look-up waits for the page, in milliseconds (tests shorten it).
extern int gintZipPlus4TimeoutMs;

// The text as one line for a query value: tabs and line breaks become blanks, blanks at either end
// go, the blanks left become "+" and every other character that is not a letter, a digit or one of
// "-._~" is percent-encoded (UTF-8), so that "#", "&" or "=" cannot cut the query short.
QString rtnURLEncode(const QString &text);

// The address of the page for the street line, city and state, the keys in the order the page
// expects: the base address, "/zip4/zcl_0_results.jsp?" and the query.
QString ZipPlus4Url(const QString &baseAddress, const QString &street, const QString &city,
                    const QString &state);

// The ZIP+4 code cut from the page: the ten characters after the second match of the marker
// "&nbsp;" + the encoded state + "&nbsp;&nbsp;" (letter case ignored), when they are five digits,
// a hyphen and four digits that no further digit follows, neither part zero; "" otherwise, and
// when the marker is not on the page twice.
QString ZipPlus4FromPage(const QString &page, const QString &encodedState);

// What became of a look-up.
enum class ZipPlus4Outcome { Found, NotSetUp, NoAnswer, NoCode };

// Looks the address up, with the hourglass and the status text in `statusWindow` (which shows
// again what it showed before once the page is in), and tells the user when no code came (the
// look-up is not set up, the page did not answer, or the page held no code for the address).
// Returns the code, or "".
QString rtnGetZipPlus4(QWidget *statusWindow, const QString &street, const QString &city,
                       const QString &state, ZipPlus4Outcome *outcome = nullptr);

} // namespace zentrak
