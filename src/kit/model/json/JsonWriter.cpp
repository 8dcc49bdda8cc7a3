/*
 * Builds the QJsonObject from the collected entries and converts the values that the header's
 * templates hand over, to tree values for the object or straight to text.
 */
#include "model/json/JsonWriter.h"

#include "common/UuidText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tovalen {

QJsonObject JsonWriter::object() const
{
    QVarLengthArray<const Entry*, 32> sorted;
    for (const Entry& entry : m_entries)
        sorted.append(&entry);
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; });
    QJsonObject object;
    for (const Entry* entry : sorted)
        object.insert(entry->key, entry->value);
    return object;
}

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

// QSet's order may differ between runs; sorting gives equal sets equal bytes.
QJsonValue JsonWriter::encodeSet(const QSet<QString>& value)
{
    QStringList sorted(value.begin(), value.end());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

void JsonWriter::writeDouble(JsonText& text, double value)
{
    // Thrown without a place: the enclosing write and list loops add key and index as it unwinds.
    if (!std::isfinite(value))
        throw JsonEncodingError();
    text.appendDouble(value);
}

void JsonWriter::writeSet(JsonText& text, int level, const QSet<QString>& value)
{
    QStringList sorted(value.begin(), value.end());
    sorted.sort();
    // An empty set at level 1 gives "[", a line break, four spaces and "]".
    writeList(text, level, QList<QString>(sorted));
}

} // namespace tovalen
