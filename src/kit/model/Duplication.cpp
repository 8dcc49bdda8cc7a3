#include "model/Component.h"
#include "model/Section.h"
#include "model/Website.h"

#include <QSet>
#include <algorithm>

namespace tovalen {

namespace {

// Identifiers must stay unique within a website: selection, drag tokens and the
// canvas all name elements by them.
Page pageWithNewIdentifiers(const Page& source)
{
    Page copy = source;
    copy.id = QUuid::createUuid();
    for (Section& section : copy.sections)
        section = section.duplicated();
    return copy;
}

// "Home Copy", else "Home Copy 2", "Home Copy 3"… whichever is first not taken,
// ignoring letter case.
QString copyTitle(const QString& sourceTitle, const PageList& pages)
{
    QSet<QString> taken;
    for (const Page& page : pages)
        taken.insert(page.title.toLower());
    const QString base =
        (sourceTitle.isEmpty() ? QStringLiteral("Page") : sourceTitle) + QStringLiteral(" Copy");
    QString candidate = base;
    for (qint64 number = 2; taken.contains(candidate.toLower()); ++number)
        candidate = base + u' ' + QString::number(number);
    return candidate;
}

} // namespace

Component Component::duplicated() const
{
    Component copy = *this;
    copy.id = QUuid::createUuid();
    return copy;
}

Section Section::duplicated() const
{
    Section copy = *this;
    copy.id = QUuid::createUuid();
    for (Component& component : copy.components)
        component = component.duplicated();
    return copy;
}

std::optional<QUuid> Website::duplicatePage(const QUuid& id)
{
    const auto source =
        std::find_if(pages.cbegin(), pages.cend(), [&id](const Page& page) { return page.id == id; });
    if (source == pages.cend())
        return std::nullopt;
    const qsizetype index = source - pages.cbegin();
    Page copy = pageWithNewIdentifiers(*source);
    copy.title = copyTitle(source->title, pages);
    pages.insert(index + 1, copy);
    return copy.id;
}

} // namespace tovalen
