#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace tovalen {

// One file of a staged website or of a backup, identified by its path.
struct PublishFile
{
    // Relative to the listed folder: components joined by "/", nothing before the first.
    QString path;
    qint64 bytes = 0;
    // SHA-256 of the content as 64 lower-case hexadecimal digits.
    QString digest;

    const QString& id() const { return path; }

    bool operator==(const PublishFile&) const = default;

    QJsonObject toJson() const;
    // Throws FileError (corrupt file) when a key is missing or has the wrong type.
    static PublishFile fromJson(const QJsonValue& value);
};

} // namespace tovalen
