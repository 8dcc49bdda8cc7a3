#include "render/PageFileNames.h"

#include "model/Website.h"

#include <QSet>

#include <atomic>

namespace tovalen {

namespace {

constexpr qsizetype maximumSlugLength = 70;

std::atomic<qint64> madeTables = 0;

bool isSlugCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Case and diacritic folding: é becomes e and Ä becomes a. Letters without a
// decomposition (ß, ø, æ, ligatures) stay as they are and later split the slug.
QString folded(const QString& text)
{
    if (isAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.toLower();
}

} // namespace

PageFileNames::PageFileNames(const Website& site)
{
    madeTables.fetch_add(1, std::memory_order_relaxed);
    QSet<QString> taken = {QStringLiteral("index")};
    m_names.reserve(site.pages.size());
    for (qsizetype index = 0; index < site.pages.size(); ++index) {
        const Page& page = site.pages[index];
        QString name = QStringLiteral("index.html");
        if (index > 0) {
            const QString base = slug(slugBase(page.exportName, page.title));
            QString unique = base;
            for (int suffix = 2; taken.contains(unique); ++suffix)
                unique = base + u'-' + QString::number(suffix);
            taken.insert(unique);
            name = unique + u".html";
        }
        // A repeated id keeps the name of its first page; the later one still takes its name.
        if (!m_names.contains(page.id))
            m_names.insert(page.id, name);
    }
}

qint64 PageFileNames::tablesMade()
{
    return madeTables.load(std::memory_order_relaxed);
}

std::optional<QString> PageFileNames::find(const QUuid& pageID) const
{
    const auto found = m_names.constFind(pageID);
    if (found == m_names.constEnd())
        return std::nullopt;
    return *found;
}

QString PageFileNames::filename(const QUuid& pageID) const
{
    return find(pageID).value_or(QStringLiteral("page.html"));
}

QString PageFileNames::slugBase(const std::optional<QString>& exportName, const QString& title)
{
    QString base = exportName.value_or(QString()).trimmed();
    if (base.toLower().endsWith(u".html"))
        base.chop(5);
    return base.isEmpty() ? title : base;
}

QString PageFileNames::slug(const QString& base)
{
    const QString text = folded(base);
    QString result;
    result.reserve(text.size());
    bool pendingHyphen = false;
    for (QChar c : text) {
        if (!isSlugCharacter(c.unicode())) {
            pendingHyphen = true;
            continue;
        }
        if (pendingHyphen && !result.isEmpty())
            result.append(u'-');
        pendingHyphen = false;
        result.append(c);
        if (result.size() >= maximumSlugLength)
            break;
    }
    result.truncate(maximumSlugLength);
    while (result.endsWith(u'-'))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("page") : result;
}

} // namespace tovalen
