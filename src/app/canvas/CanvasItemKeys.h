#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

namespace tovalen {

// Items keyed by identifier and occurrence, so that a repeated identifier (a
// crafted file) gets an item of its own instead of taking over another's.
struct CanvasItemKey
{
    QUuid id;
    int occurrence = 0;

    bool operator==(const CanvasItemKey&) const = default;
};

inline size_t qHash(const CanvasItemKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, key.occurrence);
}

// The keys of `items` in order, each identifier counted from its first appearance.
template <typename Item> QList<CanvasItemKey> canvasItemKeys(const QList<Item>& items)
{
    QHash<QUuid, int> seen;
    QList<CanvasItemKey> keys;
    keys.reserve(items.size());
    for (const Item& item : items)
        keys.append({item.id, seen[item.id]++});
    return keys;
}

} // namespace tovalen
