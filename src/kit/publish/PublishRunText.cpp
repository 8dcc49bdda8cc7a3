/*
 * Builds the closing text of a failed run from whether uploading had begun and whether it was
 * cancelled, fitting the error's description in between.
 */
#include "publish/PublishRunText.h"

namespace tovalen::PublishRunText {

// White space goes first, so that the last character tested is a visible one: "timed out\n"
// becomes "timed out.", while "Really?" stays as it is. Blank input gives an empty string, not a
// lone full stop.
QString asSentence(const QString& description)
{
    QString sentence = description;
    while (!sentence.isEmpty() && sentence.back().isSpace())
        sentence.chop(1);
    if (sentence.isEmpty())
        return sentence;
    const QChar last = sentence.back();
    if (last != u'.' && last != u'!' && last != u'?' && last != u'\u2026')
        sentence += u'.';
    return sentence;
}

QString failure(bool startedUploading, bool cancelled, const QString& description)
{
    if (!startedUploading)
        return cancelled ? QStringLiteral("Canceled before uploading. No remote files were changed.")
                         : QStringLiteral("Stopped before uploading: ") + asSentence(description) +
                               QStringLiteral(" No remote files were changed.");
    return cancelled
               ? QStringLiteral("Upload canceled. Completed files remain on the server; the interrupted file "
                                "may be incomplete. Publish again to finish, or restore a backup.")
               : QStringLiteral("Publishing stopped: ") + asSentence(description) +
                     QStringLiteral(" Retry remaining files or restore a backup.");
}

} // namespace tovalen::PublishRunText
