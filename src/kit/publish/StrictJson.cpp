/*
 * Turns bytes into a JSON object and reads typed values from it, with a missing key, a wrong type
 * and unreadable JSON all ending in the same corrupt-file error, and converts dates to and from
 * seconds.
 */
#include "publish/StrictJson.h"

#include "common/FileError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace tovalen::StrictJson {

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

QJsonValue required(const QJsonObject& object, const QString& key)
{
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        throw FileError::corruptFile();
    return *found;
}

} // namespace

QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON whose top level is an array is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw FileError::corruptFile();
    return document.object();
}

QJsonObject object(const QJsonValue& value)
{
    if (!value.isObject())
        throw FileError::corruptFile();
    return value.toObject();
}

QString string(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isString())
        throw FileError::corruptFile();
    return value.toString();
}

qint64 integer(const QJsonObject& object, const QString& key)
{
    // number() has already refused a missing key and anything but a finite number. Of the rest,
    // 3.0 passes and 1.5 fails the comparison with its floor. The range check must precede the
    // cast, which is undefined for values that do not fit.
    const double value = number(object, key);
    // 2^63 itself does not fit; everything below it that a double holds does.
    if (value != std::floor(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
        throw FileError::corruptFile();
    return qint64(value);
}

double number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw FileError::corruptFile();
    return value.toDouble();
}

QJsonArray array(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isArray())
        throw FileError::corruptFile();
    return value.toArray();
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    // Counted in whole milliseconds, and negative for dates before 2001.
    return double(referenceDate.msecsTo(date)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounded, not cut off: 1.005 * 1000.0 lands just below 1005 and would otherwise lose a
    // millisecond.
    return referenceDate.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace tovalen::StrictJson
