#pragma once

#include <QString>

namespace zentrak {

// Synchronous web requests, as the internet transfer control and the download call made them: the
// caller waits (user input is held back meanwhile) until the answer came or the time-out passed.
// Only http and https addresses are fetched. An HTTP status of 400 or more is no page.
class WebService
{
public:
    virtual ~WebService() = default;
    // The page at the address as text, or "" when nothing came.
    virtual QString openUrl(const QString &url, int timeoutMs) = 0;
    // Stores the resource at the address in the file. On any failure (status, time-out, broken
    // transfer) the result is false and no partial file is left; a file already there is kept.
    virtual bool downloadToFile(const QString &url, const QString &path, int timeoutMs) = 0;
};

// The real service uses QNetworkAccessManager; tests install a script of pages.
void setWebService(WebService *service);
WebService &webService();

// The transfer control's own default time-out.
inline constexpr int kDefaultWebTimeoutMs = 60000;

// Whether the address has a scheme the program fetches (http, https).
bool isFetchableUrl(const QString &url);

} // namespace zentrak
