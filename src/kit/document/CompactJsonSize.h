#pragma once

#include "document/PageSizeSurvey.h"
#include "model/Website.h"

#include <QHash>
#include <QUuid>
#include <memory>
#include <optional>

namespace tovalen {

// The length of a website written as compact JSON, worked out page by page. Pages
// are shared between the successive values of a document until changed, a chunk of
// them at a time: a chunk shared with the pages measured last keeps its lengths
// unread, a page that equals the one measured last time (a cheap test while their
// sections are shared) keeps its length, and one edit re-encodes only the page it
// touched, whatever the number of pages.
// Gives exactly what encoding the whole website would give.
//
// Holds the pages of the website it measured last; not thread-safe.
class CompactJsonSize
{
public:
    // `survey`: pages of the website as opened, measured ahead of the first
    // measurement, which takes the lengths it has from it and then lets it go.
    explicit CompactJsonSize(std::shared_ptr<PageSizeSurvey> survey = nullptr);

    // None when the website cannot be encoded (a number that is not finite).
    std::optional<qint64> operator()(const Website& site);

    // The compact length of one page. Throws JsonEncodingError when it cannot be encoded.
    static qint64 pageBytes(const Page& page);

private:
    // The lengths of the pages of one chunk of a page list, in their order, and their sum.
    struct ChunkBytes
    {
        QList<qint64> bytes;
        qint64 total = 0;
    };
    // The pages measured last, with the lengths of each of their chunks.
    struct MeasuredPages
    {
        PageList pages;
        QList<ChunkBytes> chunks;
        qint64 total = 0;
    };

    qint64 pagesBytes(const PageList& pages);
    ChunkBytes chunkBytes(const PageList& pages, qsizetype chunk);
    std::optional<qint64> knownBytes(const Page& page, qsizetype index);
    std::optional<qsizetype> lastIndexOf(const QUuid& id);

    MeasuredPages m_last;
    // Where each page measured last stands, made only once a page has moved.
    std::optional<QHash<QUuid, qsizetype>> m_lastIndex;
    std::shared_ptr<PageSizeSurvey> m_survey;
};

} // namespace tovalen
