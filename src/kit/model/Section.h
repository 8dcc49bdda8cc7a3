#pragma once

#include "model/Component.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// A horizontal band of a page: components laid out row by row in one to three
// columns (component i sits in column i mod n of row i div n).
struct Section
{
    QUuid id = QUuid::createUuid();
    std::optional<QString> verticalAlignment;
    std::optional<double> firstColumnPercent;
    std::optional<double> columnGap;
    std::optional<double> rowGap;
    std::optional<qint64> columns;
    std::optional<QString> backgroundWidth;
    std::optional<QString> backgroundSizing;
    std::optional<QString> backgroundAssetID;
    std::optional<double> backgroundX;
    std::optional<double> backgroundY;
    std::optional<QString> overlayColor;
    std::optional<double> overlayOpacity;
    std::optional<bool> usesSiteBackground;
    std::optional<bool> usesSitePadding = true;
    double padding = 40;
    QString background = QStringLiteral("#FFFFFF");
    QList<Component> components;

    Section() = default;
    // A section that has its identifier already, as a read one has: making a random
    // one only to replace it is a noticeable part of opening a big site.
    explicit Section(const QUuid& id) : id(id) {}

    // The record's JSON object (keys are the field names; absent fields left out).
    static Section fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    QString effectiveVerticalAlignment() const;
    double effectiveFirstColumnPercent() const;
    qint64 effectiveColumns() const;
    double effectiveColumnGap() const;
    double effectiveRowGap() const;
    // A one-column section whose gaps were never set is laid out without grid gaps.
    bool usesGridSpacing() const;
    bool backgroundMatchesContent() const;
    bool showsFullBackgroundImage() const;
    double effectiveOverlayOpacity() const;

    // Offset of an item from the top of its grid row, by the vertical alignment.
    double verticalOffset(double rowHeight, double itemHeight) const;
    // One width per column, left to right; a single column on phones.
    QList<double> columnWidths(double available, bool phone) const;
    // Clamps to 1...3 and gives a section that gains columns its first gaps.
    void setColumnCount(qint64 count);

    // An exact copy in which the section and each of its components has a new identifier.
    Section duplicated() const;

    bool operator==(const Section&) const = default;
};

} // namespace tovalen
