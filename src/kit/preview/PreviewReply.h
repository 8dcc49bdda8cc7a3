#pragma once

#include <QByteArray>
#include <QFile>
#include <memory>

namespace tovalen {

// One complete answer of the preview server: status line, the five header lines and,
// unless the request was HEAD, the body. A file's body stays in the file: the
// connection reads it piece by piece as the peer takes what was sent.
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
    // The file whose bytes are the body, open for reading at its start; none for an
    // empty body.
    std::shared_ptr<QFile> file;
    // The Content-Length: the file's size when it was opened.
    qint64 contentLength = 0;
    bool head = false;

    static PreviewReply error(Status status) { return PreviewReply{status, "text/plain", nullptr, 0, false}; }

    // The status line and the header lines, with the empty line that ends them.
    QByteArray header() const;
    // True when body bytes follow the header.
    bool hasBody() const { return !head && file && contentLength > 0; }
};

} // namespace tovalen
