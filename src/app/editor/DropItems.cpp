/*
 * Collects a drop's addresses first and its text last; a drop offering both gives both, without
 * removing duplicates.
 */
#include "editor/DropItems.h"

#include <QMimeData>
#include <QUrl>

namespace tovalen {

QStringList dropTextItems(const QMimeData& data)
{
    QStringList items;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls())
            items.append(url.toString());
    }
    if (data.hasText())
        items.append(data.text());
    return items;
}

} // namespace tovalen
