#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tovalen {

// The name of a hidden item that a write keeps beside an item of its folder while it
// works: ".NAME.SUFFIX". Where that is longer than the folder's file system allows,
// NAME is cut at a character boundary and followed by "~" and 16 hexadecimal digits of
// the SHA-256 of the whole name, so that two long names that begin alike get hidden
// names of their own. A name that fits keeps the plain form, by which the hidden items
// of earlier writes are found. Names are the file system's bytes.
QByteArray hiddenSiblingName(const QByteArray& name, QByteArrayView suffix, qsizetype longestName);

// The longest name, in bytes, that the file system of the folder at `folder` allows
// (255 where it does not say).
qsizetype longestNameIn(const QByteArray& folder);

// The path of the hidden item for the item at `path`, with the suffix ("before-save").
QString hiddenSiblingPath(const QString& path, QStringView suffix);

} // namespace tovalen
