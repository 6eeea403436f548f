#include "platform/report/PrintQueue.h"

#include <cups/cups.h>

namespace zentrak {

namespace {

// A reason as the print system words it, without the full stop that ends its sentences: the
// messages it goes into end their own.
QString reasonText(const char *text)
{
    QString reason = QString::fromUtf8(text ? text : "").trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

std::optional<QString> printQueueRefusal(const QString &queue)
{
    // A queue's instance ("Office/Duplex") prints on the queue itself.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", name.constData()) != HTTP_URI_STATUS_OK)
        return std::nullopt;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const wanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  wanted);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return std::nullopt;
    std::optional<QString> refusal;
    ipp_attribute_t *accepting =
        ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING && accepting && !ippGetBoolean(accepting, 0)) {
        ipp_attribute_t *message =
            ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        refusal = reasonText(message ? ippGetString(message, 0, nullptr) : nullptr);
    }
    ippDelete(response);
    return refusal;
}

std::optional<QString> printHandOverRefusal()
{
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    const char *text = cupsLastErrorString();
    return reasonText(text && *text ? text : ippErrorString(status));
}

} // namespace zentrak
