/*
 * Runs blocking HTTP GETs. fetchableUrl accepts only valid http or https addresses that have a
 * host. fetch runs one GET inside a local event loop until the reply finishes, the time-out passes
 * or its chunk callback refuses data. openUrl collects the body in memory and decodes it as UTF-8,
 * falling back to Latin-1. downloadToFile streams the body into a QSaveFile that is committed only
 * on success. webService() returns the service installed by setWebService, or else a static
 * Qt-based one.
 */
#include "platform/services/WebRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace zentrak {

namespace {

// Gives an empty QUrl for any address that is not fetched: it must parse in strict mode, have a
// host, and use http or https in any letter case. Callers test the result with isEmpty.
QUrl fetchableUrl(const QString &address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QString decodePage(const QByteArray &bytes)
{
    // The decoder is stateless, so it judges the whole buffer at once. A single byte anywhere that
    // is not valid UTF-8 makes the whole page be read as Latin-1 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Pages of old sites are often Latin-1 without saying so.
    return QString::fromLatin1(bytes);
}

// Runs one GET to its end or its time-out. `chunk` receives the body as it arrives, once the
// status is known to be good; it returns false to stop the transfer (a write that failed).
bool fetch(const QUrl &url, int timeoutMs, const std::function<bool(const QByteArray &)> &chunk)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Always ask the server for its current version, never a cached copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = manager.get(request);

    // failed is shared by the timer, the data handler and the final check. Once it is set, later
    // chunks are ignored and fetch returns false.
    bool failed = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The reply is the connection's context, so the time-out cannot fire after the reply is
    // deleted. abort ends the reply, and its finished signal then quits the loop.
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        failed = true;
        reply->abort();
    });
    auto statusIsBad = [reply] {
        int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 400;
    };
    // The status is checked as soon as data arrives, so the body of an error page (404, 500) never
    // reaches chunk.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (failed)
            return;
        if (statusIsBad()) {
            failed = true;
            reply->abort();
            return;
        }
        if (!chunk(reply->readAll())) {
            failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would never emit finished into this loop, so the wait is
    // skipped. A negative timeout waits without limit.
    if (!reply->isFinished()) {
        if (timeoutMs >= 0)
            timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timer.stop();
    // Bytes still buffered when the loop ended are handed over here, but only after a clean
    // finish. An abort, a network error or a status of 400 or more all make the result false.
    if (!failed && reply->error() == QNetworkReply::NoError && !statusIsBad()) {
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty() && !chunk(rest))
            failed = true;
    } else {
        failed = true;
    }
    // Disconnecting first stops the lambdas, which capture this function's locals, from running
    // while the reply is destroyed.
    reply->disconnect();
    delete reply;
    return !failed;
}

class QtWebService : public WebService
{
public:
    QString openUrl(const QString &address, int timeoutMs) override
    {
        const QUrl url = fetchableUrl(address);
        if (url.isEmpty())
            return QString();
        QByteArray page;
        bool ok = fetch(url, timeoutMs, [&](const QByteArray &bytes) {
            page += bytes;
            return true;
        });
        return ok ? decodePage(page) : QString();
    }

    bool downloadToFile(const QString &address, const QString &path, int timeoutMs) override
    {
        const QUrl url = fetchableUrl(address);
        if (url.isEmpty() || path.isEmpty())
            return false;
        // The file appears under its name only once the whole transfer succeeded.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        bool ok = fetch(url, timeoutMs,
                        [&](const QByteArray &bytes) { return file.write(bytes) == bytes.size(); });
        if (!ok) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
};

// Set by setWebService and never deleted here; null selects the built-in Qt service.
WebService *g_service = nullptr;

} // namespace

void setWebService(WebService *service)
{
    g_service = service;
}

WebService &webService()
{
    static QtWebService real;
    return g_service ? *g_service : real;
}

bool isFetchableUrl(const QString &url)
{
    return !fetchableUrl(url).isEmpty();
}

} // namespace zentrak
