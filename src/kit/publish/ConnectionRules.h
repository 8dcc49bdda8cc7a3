#pragma once

#include "model/PublishingConnection.h"

#include <QString>
#include <QUrl>
#include <optional>

// Values derived from a stored publishing connection. Every publishing feature asks
// these instead of repeating the rules; they read only the record and may be used on
// any thread.
namespace tovalen {

// The protocol name, "sftp" when none is stored.
QString effectiveProtocol(const PublishingConnection& connection);

// "ftp", "ftps" or "ftps-implicit": transfers run through curl.
bool usesFTPTransport(const PublishingConnection& connection);

// "ftps" or "ftps-implicit".
bool isFTPS(const PublishingConnection& connection);

// The message of the first failing check (protocol, host, port, user name, remote
// folder), or none when the connection can be handed to the transfer programs.
std::optional<QString> validationMessage(const PublishingConnection& connection);

// validationMessage followed by what in the failing field breaks its rule, naming the
// field as Publishing Setup labels it ("… The server name begins with “-”."), or none
// when the connection is valid. Every refusal of a stored connection says this.
std::optional<QString> validationProblem(const PublishingConnection& connection);

// Why a publish of `connection` cannot start, or none when it can: it must be set,
// valid, and use FTP or FTPS.
std::optional<QString> publishRefusal(const std::optional<PublishingConnection>& connection);

// The public address of the site when it is an http or https address without login
// credentials; none otherwise.
std::optional<QUrl> publishedURL(const PublishingConnection& connection);

// None when the public address is empty or acceptable, else the message to show.
std::optional<QString> publicURLValidationMessage(const PublishingConnection& connection);

// The keyring account of the connection's password: "ftps:web@fileshost:21".
QString credentialAccount(const PublishingConnection& connection);

// 64 lower-case hexadecimal digits naming the destination's history, summary and
// backups. The public address takes no part in it.
QString publishDestinationID(const PublishingConnection& connection);

// The sftp batch of the connection test: cd into the quoted remote folder, pwd, bye.
QString testCommands(const PublishingConnection& connection);

// The value in double quotes, backslashes doubled and double quotes escaped, as
// sftp batches and curl configuration texts read it.
QString quotedValue(const QString& value);

} // namespace tovalen
