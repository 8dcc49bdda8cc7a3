#pragma once

#include <QByteArray>

namespace tovalen {

// One complete answer of the preview server: status line, the five header lines
// and, unless the request was HEAD, the body.
struct PreviewReply
{
    enum Status
    {
        Ok = 200,
        NotFound = 404,
        MethodNotAllowed = 405,
        HeaderTooLarge = 431,
    };

    Status status = NotFound;
    QByteArray contentType = "text/plain";
    QByteArray body;
    bool head = false;

    static PreviewReply error(Status status) { return PreviewReply{status, "text/plain", {}, false}; }

    // The whole message, ready to send as the connection's last.
    QByteArray message() const;
};

} // namespace tovalen
