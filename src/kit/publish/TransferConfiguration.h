#pragma once

#include "model/PublishingConnection.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <optional>

// Configuration texts for curl, one per transfer, read by curl from its standard
// input so that the password never appears on a command line. Every builder gives
// none when the connection is not a valid FTP or FTPS connection, when a value holds
// a control character (it could start a configuration line of its own) or when a
// relative path would leave the remote folder. Every text sends the remote folder's
// "." and ".." segments to the server as they are written.
namespace tovalen {

// The address of the remote folder: "ftp://FilesHost:21/", "ftps://FilesHost:990/public_html/".
std::optional<QString> ftpURL(const PublishingConnection& connection);

// Logs in, lists the remote folder into the null device and gives up after 45 s.
std::optional<QString> ftpConfiguration(const PublishingConnection& connection, const QString& password);

// Uploads one local file to a path below the remote folder, creating missing folders.
std::optional<QString> uploadConfiguration(const PublishingConnection& connection, const QString& password,
                                           const QString& localFile, const QString& relativePath);

// Downloads one remote file into the output file or, for a directory, writes the
// folder's name listing into it. An empty relative path means the remote folder.
std::optional<QString> readConfiguration(const PublishingConnection& connection, const QString& password,
                                         const QString& outputFile, const QString& relativePath,
                                         bool directory);

// The names of a listing written by curl; throws FileError (inapplicable string
// encoding) when the bytes are not UTF-8.
QSet<QString> listedNames(QByteArrayView listing);

} // namespace tovalen
