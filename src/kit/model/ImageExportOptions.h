#pragma once

#include <QJsonObject>
#include <QtGlobal>

namespace tovalen {

class JsonReader;
class JsonWriter;

// How images are optimised on export. Stored as given; the optimiser clamps.
struct ImageExportOptions
{
    bool enabled;
    qint64 maximumDimension = 2400;
    double jpegQuality = 0.85;

    explicit ImageExportOptions(bool enabled, qint64 maximumDimension = 2400, double jpegQuality = 0.85)
        : enabled(enabled), maximumDimension(maximumDimension), jpegQuality(jpegQuality)
    {}

    // The record's JSON object (keys are the field names; absent fields left out).
    static ImageExportOptions fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const ImageExportOptions&) const = default;
};

} // namespace tovalen
