#include "document/CompactJsonSize.h"

#include "model/json/JsonEncodingError.h"

#include <QJsonDocument>

namespace tovalen {

namespace {

qint64 compactBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).size();
}

} // namespace

std::optional<qint64> CompactJsonSize::operator()(const Website& site)
{
    try {
        // Compact JSON has no white space: the website is its text with an empty page
        // list, plus each page's own text and a comma between two pages.
        Website withoutPages = site;
        withoutPages.pages.clear();
        qint64 total = compactBytes(withoutPages.toJson()) + std::max<qint64>(site.pages.size() - 1, 0);
        QHash<QUuid, MeasuredPage> measured;
        measured.reserve(site.pages.size());
        for (const Page& page : site.pages)
            total += pageBytes(page, measured);
        m_lastPages = std::move(measured);
        return total;
    } catch (const JsonEncodingError&) {
        return std::nullopt;
    }
}

qint64 CompactJsonSize::pageBytes(const Page& page, QHash<QUuid, MeasuredPage>& measured) const
{
    const auto last = m_lastPages.constFind(page.id);
    const qint64 bytes =
        last != m_lastPages.constEnd() && last->page == page ? last->bytes : compactBytes(page.toJson());
    measured.insert(page.id, {page, bytes});
    return bytes;
}

} // namespace tovalen
