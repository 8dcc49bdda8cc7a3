#pragma once

#include "model/MediaAsset.h"
#include "model/Website.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tovalen::testing {

// {"version": 2, "title", "pages": [one page with one section with one text component]}
// with every required key of those records and nothing else.
QJsonObject minimalDocument();

// `document` with the value at `path` replaced (keys, or decimal indices into arrays);
// an undefined value removes the key.
QJsonObject withValue(const QJsonObject& document, const QStringList& path, const QJsonValue& value);

// How decoding `document` ended: "ok", "corrupt-file", "key-not-found", "value-not-found",
// "type-mismatch" or "data-corrupted".
QString decodingOutcome(const QJsonObject& document, const MediaAsset::SourceFiles& files = {});

// A website holding every record, each optional field present somewhere and absent
// somewhere else, tables, runs and assets (made from the given image bytes).
Website fullWebsite(const QList<QByteArray>& images);

// The asset files of a website as the package reader would hand them over.
MediaAsset::SourceFiles sourceFilesOf(const Website& website);

} // namespace tovalen::testing
