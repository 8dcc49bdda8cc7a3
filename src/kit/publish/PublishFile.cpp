/*
 * Converts one file record to a JSON object and back under the same three keys.
 */
#include "publish/PublishFile.h"

#include "publish/StrictJson.h"

namespace tovalen {

QJsonObject PublishFile::toJson() const
{
    return QJsonObject{{QStringLiteral("path"), path},
                       {QStringLiteral("bytes"), QJsonValue(bytes)},
                       {QStringLiteral("digest"), digest}};
}

PublishFile PublishFile::fromJson(const QJsonValue& value)
{
    const QJsonObject object = StrictJson::object(value);
    // Follows the declaration order; path and digest are both text, so swapping them would
    // compile.
    return PublishFile{StrictJson::string(object, QStringLiteral("path")),
                       StrictJson::integer(object, QStringLiteral("bytes")),
                       StrictJson::string(object, QStringLiteral("digest"))};
}

} // namespace tovalen
