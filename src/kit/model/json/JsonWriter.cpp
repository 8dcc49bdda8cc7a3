#include "model/json/JsonWriter.h"

#include "common/UuidText.h"

#include <QStringList>

#include <cmath>

namespace tovalen {

QJsonValue JsonWriter::encodeDouble(double value)
{
    if (!std::isfinite(value))
        throw JsonEncodingError();
    return QJsonValue(value);
}

QJsonValue JsonWriter::encodeUuid(const QUuid& value)
{
    return QJsonValue(uuidText(value));
}

QJsonValue JsonWriter::encodeBytes(const QByteArray& value)
{
    return QJsonValue(QString::fromLatin1(value.toBase64()));
}

QJsonValue JsonWriter::encodeSet(const QSet<QString>& value)
{
    QStringList sorted(value.begin(), value.end());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

} // namespace tovalen
