#pragma once

#include <QString>

namespace tovalen {

// Where a value sits in a JSON document, written as "pages[0].sections[2].padding".
// Errors collect it while they travel outwards, so a successful read builds no paths.
namespace JsonPath {

inline QString underKey(QStringView key, const QString& inner)
{
    if (inner.isEmpty())
        return key.toString();
    if (inner.startsWith(u'['))
        return key + inner;
    return key + u'.' + inner;
}

inline QString atIndex(qsizetype index, const QString& inner)
{
    const QString element = u'[' + QString::number(index) + u']';
    if (inner.isEmpty() || inner.startsWith(u'['))
        return element + inner;
    return element + u'.' + inner;
}

// How an error text names the place.
inline QString describe(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the document") : u'“' + path + u'”';
}

} // namespace JsonPath

} // namespace tovalen
