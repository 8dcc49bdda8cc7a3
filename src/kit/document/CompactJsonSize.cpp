#include "document/CompactJsonSize.h"

#include "model/json/CompactJsonLength.h"
#include "model/json/JsonEncodingError.h"
#include "model/json/JsonWriter.h"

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
        qint64 total = compactBytes(withoutPages) + std::max<qint64>(site.pages.size() - 1, 0);
        QHash<QUuid, MeasuredPage> measured;
        measured.reserve(site.pages.size());
        for (const Page& page : site.pages)
            total += pageBytes(page, measured);
        m_lastPages = std::move(measured);
        // Every page the survey could still give is among the last pages now.
        m_survey.reset();
        return total;
    } catch (const JsonEncodingError&) {
        return std::nullopt;
    }
}

qint64 CompactJsonSize::pageBytes(const Page& page)
{
    return compactBytes(page);
}

qint64 CompactJsonSize::pageBytes(const Page& page, QHash<QUuid, MeasuredPage>& measured) const
{
    const std::optional<qint64> known = knownBytes(page);
    const qint64 bytes = known ? *known : pageBytes(page);
    measured.insert(page.id, {page, bytes});
    return bytes;
}

std::optional<qint64> CompactJsonSize::knownBytes(const Page& page) const
{
    const auto last = m_lastPages.constFind(page.id);
    if (last != m_lastPages.constEnd() && last->page == page)
        return last->bytes;
    return m_survey ? m_survey->bytes(page) : std::nullopt;
}

} // namespace tovalen
