/*
 * Turns the bytes of a request into a PreviewReply, keeping no state between calls. isComplete()
 * tells when the header block can be passed to answer(), which takes only the first line apart.
 * The target is decoded and reduced to a path below the token, then resolved on disk and compared
 * with the snapshot root before the file is opened. A bad request line gives 405, and a target
 * that fails one of the later steps gives 404.
 */
#include "preview/PreviewRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tovalen {

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() has to come after
    // this line. Stateless makes a character cut off at the end an error instead of keeping it for
    // a next call.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool hasControlCode(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The relative path below "/<token>/" when it may be looked up at all.
std::optional<QString> relativePath(const QString& target, const QString& token)
{
    // The query is cut off before decoding, so an encoded "?" stays in the name:
    // "/T/a%3Fb.png?x=1" becomes "/T/a?b.png". A failed decoding gives an empty string, which the
    // prefix test refuses.
    const QString path = PreviewRequest::percentDecoded(target.section(u'?', 0, 0)).value_or(QString());
    const QString prefix = u'/' + token + u'/';
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString relative = path.mid(prefix.size());
    if (relative.isEmpty() || relative.contains(u'\\') || hasControlCode(relative))
        return std::nullopt;
    // The text is already decoded, so "%2E%2E" is caught too. Only a whole piece counts:
    // "a..b.png" passes.
    const QStringList pieces = relative.split(u'/', Qt::SkipEmptyParts);
    if (pieces.contains(QStringLiteral("..")))
        return std::nullopt;
    return relative;
}

PreviewReply fileReply(const QString& relative, const QString& canonicalRoot, bool head)
{
    // Empty when nothing exists at the path. Links are resolved first, so one that leads out of
    // the snapshot fails the prefix test; the added slash keeps a root "/x/site" from matching
    // "/x/site2/a".
    const QString resolved = QFileInfo(canonicalRoot + u'/' + relative).canonicalFilePath();
    if (resolved.isEmpty() || !resolved.startsWith(canonicalRoot + u'/'))
        return PreviewReply::error(PreviewReply::NotFound);
    // Unbuffered: the connection reads in pieces of its own size, and no second
    // buffer per connection sits beside them.
    auto file = std::make_shared<QFile>(resolved);
    // isFile() comes first, so folders and pipes are never opened; opening a pipe could block.
    if (!QFileInfo(resolved).isFile() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return PreviewReply::error(PreviewReply::NotFound);
    const qint64 size = file->size();
    return PreviewReply{PreviewReply::Ok, PreviewRequest::contentType(QFileInfo(resolved).suffix()),
                        std::move(file), size, head};
}

} // namespace

bool PreviewRequest::isComplete(const QByteArray& received)
{
    return received.contains("\r\n\r\n") && strictUtf8(received).has_value();
}

PreviewReply PreviewRequest::answer(const QByteArray& headerBlock, const QString& canonicalRoot,
                                    const QString& token)
{
    // Undecodable bytes become an empty text, which has no pieces and ends as 405.
    const QString text = strictUtf8(headerBlock).value_or(QString());
    const QStringList pieces = text.section(QStringLiteral("\r\n"), 0, 0).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 3 || (pieces[0] != u"GET" && pieces[0] != u"HEAD"))
        return PreviewReply::error(PreviewReply::MethodNotAllowed);
    const auto relative = relativePath(pieces[1], token);
    if (!relative)
        return PreviewReply::error(PreviewReply::NotFound);
    return fileReply(*relative, canonicalRoot, pieces[0] == u"HEAD");
}

std::optional<QString> PreviewRequest::percentDecoded(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        bytes += QStringView(text).mid(plainStart, i - plainStart).toUtf8();
        // A missing or wrong first digit makes both values -1, so the one test of low covers both
        // digits and nothing is read past the end.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        // For "a%20b" the "%" is at 1: 2 * 16 + 0 adds byte 32, i moves to 3 and the next plain
        // run starts at 4.
        i += 2;
        plainStart = i + 1;
    }
    bytes += QStringView(text).mid(plainStart).toUtf8();
    // Decoded only once all bytes are together, since one character may span several escapes, as
    // in "%C3%A9".
    return strictUtf8(bytes);
}

QByteArray PreviewRequest::contentType(const QString& extension)
{
    if (extension == u"html")
        return "text/html; charset=utf-8";
    if (extension == u"css")
        return "text/css; charset=utf-8";
    if (extension == u"png")
        return "image/png";
    if (extension == u"jpg")
        return "image/jpeg";
    if (extension == u"ico")
        return "image/x-icon";
    return "application/octet-stream";
}

} // namespace tovalen
