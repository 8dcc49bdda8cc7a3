#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Strict reading of the publish workflow's own JSON records: every key that a record
// needs must be there with its type; other keys are ignored. Each reader throws
// FileError (corrupt file) on the first fault.
namespace tovalen::StrictJson {

QJsonObject parseObject(const QByteArray& bytes);
QJsonObject object(const QJsonValue& value);
QString string(const QJsonObject& object, const QString& key);
// An integer that a double holds exactly, without fraction.
qint64 integer(const QJsonObject& object, const QString& key);
// A finite number.
double number(const QJsonObject& object, const QString& key);
QJsonArray array(const QJsonObject& object, const QString& key);

// Dates are written as seconds (with fraction) since 2001-01-01 00:00:00 UTC.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace tovalen::StrictJson
