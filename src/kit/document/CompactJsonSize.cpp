#include "document/CompactJsonSize.h"

#include "model/json/CompactJsonLength.h"
#include "model/json/JsonEncodingError.h"
#include "model/json/JsonWriter.h"

#include <algorithm>

namespace tovalen {

// The indented text is written straight from the model, much faster than building a
// QJsonObject and serialising it; its compact length is the same figure.
template <typename Record> static qint64 compactBytes(const Record& record)
{
    return compactJsonLength(JsonWriter::document(record, 1));
}

CompactJsonSize::CompactJsonSize(std::shared_ptr<PageSizeSurvey> survey) : m_survey(std::move(survey)) {}

std::optional<qint64> CompactJsonSize::operator()(const Website& site)
{
    try {
        // Compact JSON has no white space: the website is its text with an empty page
        // list, plus each page's own text and a comma between two pages.
        Website withoutPages = site;
        withoutPages.pages.clear();
        const qint64 total = compactBytes(withoutPages) + std::max<qint64>(site.pages.size() - 1, 0);
        return total + pagesBytes(site.pages);
    } catch (const JsonEncodingError&) {
        return std::nullopt;
    }
}

qint64 CompactJsonSize::pageBytes(const Page& page)
{
    return compactBytes(page);
}

qint64 CompactJsonSize::pagesBytes(const PageList& pages)
{
    if (!m_last.pages.isEmpty() && m_last.pages.isSharedWith(pages))
        return m_last.total;
    MeasuredPages measured{pages, {}, 0};
    measured.chunks.reserve(pages.chunkCount());
    for (qsizetype chunk = 0; chunk < pages.chunkCount(); ++chunk) {
        measured.chunks.append(pages.sharesChunkWith(m_last.pages, chunk) ? m_last.chunks.at(chunk)
                                                                          : chunkBytes(pages, chunk));
        measured.total += measured.chunks.last().total;
    }
    m_last = std::move(measured);
    m_lastIndex.reset();
    // Every page the survey could still give is among the last pages now.
    m_survey.reset();
    return m_last.total;
}

CompactJsonSize::ChunkBytes CompactJsonSize::chunkBytes(const PageList& pages, qsizetype chunk)
{
    ChunkBytes measured;
    const qsizetype begin = chunk * PageList::chunkSize;
    const qsizetype end = std::min(pages.size(), begin + PageList::chunkSize);
    measured.bytes.reserve(end - begin);
    for (qsizetype index = begin; index < end; ++index) {
        const std::optional<qint64> known = knownBytes(pages[index], index);
        const qint64 bytes = known ? *known : pageBytes(pages[index]);
        measured.bytes.append(bytes);
        measured.total += bytes;
    }
    return measured;
}

std::optional<qint64> CompactJsonSize::knownBytes(const Page& page, qsizetype index)
{
    // Most often the page stands where it stood; else it may have moved.
    std::optional<qsizetype> last;
    if (index < m_last.pages.size() && m_last.pages[index].id == page.id)
        last = index;
    else
        last = lastIndexOf(page.id);
    if (last && m_last.pages[*last] == page)
        return m_last.chunks.at(*last / PageList::chunkSize).bytes.at(*last % PageList::chunkSize);
    return m_survey ? m_survey->bytes(page) : std::nullopt;
}

std::optional<qsizetype> CompactJsonSize::lastIndexOf(const QUuid& id)
{
    if (!m_lastIndex) {
        m_lastIndex.emplace();
        m_lastIndex->reserve(m_last.pages.size());
        for (qsizetype index = 0; index < m_last.pages.size(); ++index)
            m_lastIndex->insert(m_last.pages[index].id, index);
    }
    const auto found = m_lastIndex->constFind(id);
    if (found == m_lastIndex->constEnd())
        return std::nullopt;
    return *found;
}

} // namespace tovalen
