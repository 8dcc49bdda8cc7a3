/*
 * Builds the HTTP/1.1 header text for a reply from its status, content type and length.
 */
#include "preview/PreviewReply.h"

namespace tovalen {

namespace {

QByteArray statusText(PreviewReply::Status status)
{
    switch (status) {
    case PreviewReply::Ok:
        return "200 OK";
    case PreviewReply::NotFound:
        return "404 Not Found";
    case PreviewReply::MethodNotAllowed:
        return "405 Method Not Allowed";
    case PreviewReply::HeaderTooLarge:
        return "431 Request Header Fields Too Large";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer; it reads as
    // 404, like the default status.
    return "404 Not Found";
}

} // namespace

QByteArray PreviewReply::header() const
{
    QByteArray text;
    text.reserve(200);
    text += "HTTP/1.1 ";
    text += statusText(status);
    text += "\r\nContent-Type: ";
    text += contentType;
    text += "\r\nContent-Length: ";
    // Written for HEAD as well, so HEAD announces the length that GET would send.
    text += QByteArray::number(contentLength);
    text += "\r\n";
    text += "Cache-Control: no-store\r\n";
    text += "Connection: close\r\n";
    text += "X-Content-Type-Options: nosniff\r\n";
    text += "\r\n";
    return text;
}

} // namespace tovalen
