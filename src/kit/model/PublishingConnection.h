#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// Where the site is published. Stored with the document as given, never validated
// here, and never holding a password: passwords live only in the system keyring.
struct PublishingConnection
{
    std::optional<QString> publicWebsiteURL;
    // "ftp", "ftps" (explicit), "ftps-implicit" or "sftp"; absent reads as "sftp".
    std::optional<QString> protocolName;
    QString host;
    qint64 port = 22;
    QString username;
    QString remoteFolder = QStringLiteral(".");

    // A new connection for the protocol, with the protocol's usual port.
    PublishingConnection() : PublishingConnection(QStringLiteral("sftp")) {}
    explicit PublishingConnection(const QString& protocol);

    // The record's JSON object (keys are the field names; absent fields left out).
    static PublishingConnection fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const PublishingConnection&) const = default;
};

} // namespace tovalen
