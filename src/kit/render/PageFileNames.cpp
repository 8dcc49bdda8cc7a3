#include "render/PageFileNames.h"

#include "model/Website.h"

#include <QSet>

#include <algorithm>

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
    const qsizetype count = site.pages.size();
    m_names.reserve(count);
    m_ids.reserve(count);
    m_bases.reserve(count);
    m_numbers.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const Page& page = site.pages[index];
        QString name = QStringLiteral("index.html");
        QString base = QStringLiteral("index");
        int number = 1;
        if (index > 0) {
            base = slug(slugBase(page.exportName, page.title));
            QString unique = base;
            while (taken.contains(unique))
                unique = base + u'-' + QString::number(++number);
            taken.insert(unique);
            name = unique + u".html";
            ++m_baseCounts[base];
            if (number > 1) {
                int& highest = m_highestNumbers[base];
                highest = std::max(highest, number);
            }
        }
        m_ids.append(page.id);
        m_bases.append(base);
        m_numbers.append(number);
        // A repeated id keeps the name of its first page; the later one still takes its name.
        if (!m_names.contains(page.id))
            m_names.insert(page.id, name);
        else
            m_repeatedIDs = true;
    }
}

bool PageFileNames::triedByAnother(const QString& name, qsizetype index) const
{
    // Every page after the first tried its base, then its base with each number up to its own.
    if (m_baseCounts.value(name) - (m_bases[index] == name ? 1 : 0) > 0)
        return true;
    const qsizetype hyphen = name.lastIndexOf(u'-');
    if (hyphen <= 0)
        return false;
    bool isNumber = false;
    const int number = name.mid(hyphen + 1).toInt(&isNumber);
    if (!isNumber || number < 2 || QString::number(number) != name.mid(hyphen + 1))
        return false;
    return m_highestNumbers.value(name.left(hyphen)) >= number;
}

bool PageFileNames::renamePage(qsizetype index, const Page& page)
{
    if (m_repeatedIDs || index < 0 || index >= m_ids.size() || m_ids[index] != page.id)
        return false;
    // The first page is "index.html" whatever its title.
    if (index == 0)
        return true;
    const QString base = slug(slugBase(page.exportName, page.title));
    const QString& before = m_bases[index];
    if (base == before)
        return true;
    // The page's name was its base, which no other page tried, and no other page tried
    // the new one: every other page tries and takes what it did before.
    if (m_numbers[index] != 1 || base == QLatin1String("index") || triedByAnother(before, index) ||
        triedByAnother(base, index))
        return false;
    if (--m_baseCounts[before] == 0)
        m_baseCounts.remove(before);
    ++m_baseCounts[base];
    m_names.insert(page.id, base + u".html");
    m_bases[index] = base;
    return true;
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
