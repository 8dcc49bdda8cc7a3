#pragma once

#include "model/ButtonAppearance.h"
#include "model/ComponentKind.h"
#include "model/SharedOptional.h"
#include "model/SiteTable.h"
#include "model/TextRange.h"
#include "model/TextRun.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// One content element of a section. All kinds share this record; the kind decides
// which fields mean something. Readers use the effective… getters, which default,
// replace non-finite numbers and clamp, and never change the stored values.
struct Component
{
    QUuid id = QUuid::createUuid();
    ComponentKind kind = ComponentKind::Text;
    QString content;
    std::optional<double> spacingHeight;
    std::optional<double> lineThickness;
    SharedOptional<SiteTable> tableData;
    SharedOptional<ButtonAppearance> buttonStyle;
    std::optional<bool> usesSiteFontSize = true;
    std::optional<QString> fontFamily;
    double fontSize = 18;
    std::optional<bool> responsiveText;
    std::optional<double> minimumTextSize;
    std::optional<TextRuns> textRuns;
    std::optional<bool> decorativeImage;
    std::optional<QString> caption;
    std::optional<double> captionSize;
    std::optional<double> cropX;
    std::optional<double> cropY;
    std::optional<QString> imageFrame;
    std::optional<double> imageWidthPercent;
    std::optional<qint64> headingLevel;
    QString color = QStringLiteral("#243042");
    QString alignment = QStringLiteral("left");
    std::optional<QUuid> targetPageID;
    std::optional<bool> opensInNewTab;
    std::optional<QString> link;
    std::optional<QString> assetID;
    // Inline image of format-version-1 documents; converted to an asset on opening.
    std::optional<QByteArray> imageData;
    std::optional<QString> imageExtension;

    explicit Component(ComponentKind kind);
    // A component that has its identifier already, as a read one has: making a random
    // one only to replace it is a noticeable part of opening a big site.
    Component(ComponentKind kind, const QUuid& id);

    // The record's JSON object (keys are the field names; absent fields left out).
    static Component fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // The stored table, or the default table; setting stores it.
    // Builds the default table only when none is stored: readers call this per cell.
    SiteTable table() const { return tableData ? *tableData : SiteTable(); }
    // The same without a copy, for readers that go through many cells.
    const SiteTable& constTable() const;
    void setTable(const SiteTable& table) { tableData = table; }
    ButtonAppearance buttonAppearance() const { return buttonStyle.value_or(ButtonAppearance()); }
    void setButtonAppearance(const ButtonAppearance& appearance) { buttonStyle = appearance; }

    bool isLayoutComponent() const;
    double effectiveSpacingHeight() const;
    double effectiveLineThickness() const;

    bool usesResponsiveText() const;
    double responsiveMinimum(double size) const;
    // The size at which text of `size` shows in a view `viewport` pixels wide when
    // the full desktop layout is `desktop` pixels wide.
    double displayedTextSize(double size, double viewport, double desktop) const;

    bool hasImageLink() const;
    bool isDecorativeImage() const;
    bool hasCaption() const;
    double effectiveCaptionSize() const;
    // 0.5 when absent or not finite, else clamped to 0...1; also used for section backgrounds.
    static double cropPosition(std::optional<double> position);
    double effectiveCropX() const { return cropPosition(cropX); }
    double effectiveCropY() const { return cropPosition(cropY); }
    QString effectiveImageFrame() const;
    std::optional<double> imageAspectRatio() const;
    QString imageFrameCSS() const;
    double effectiveImageWidthPercent() const;

    qint64 effectiveHeadingLevel() const;
    // Headings only: stores the level and its size and drops run sizes, so the
    // heading looks like its level again.
    void setHeadingLevel(qint64 level);

    // The whole text cut into consecutive runs, each at least one unit long, with the
    // style that applies there (the empty style where none does). Where valid stored
    // runs overlap, the later one wins; invalid ones are ignored. No run boundary
    // falls between the two halves of a surrogate pair: such a boundary moves past
    // the pair, so a character takes the style of its first unit.
    TextRuns styledRuns() const;
    // Applies `change` to the style of every piece of the text inside `range` and
    // stores the runs in canonical form: sorted, non-overlapping, no unstyled runs,
    // equal neighbours not merged. A range that does not lie within the text changes
    // nothing. A range edge inside a surrogate pair widens the range to the whole
    // character.
    void formatText(TextRange range, const std::function<void(TextStyle&)>& change);
    // Switches one Boolean attribute (&TextStyle::bold, ::italic, ::underline…) over
    // `range`: off when every run it overlaps counts as on, otherwise on. The value
    // stored is always an explicit true or false.
    void toggleTextStyle(std::optional<bool> TextStyle::*attribute, TextRange range);

    // The editable view of one cell of this table component: a heading for a header
    // cell, else text, holding the cell's text, runs and alignment, without table
    // data and with the table component's identifier.
    Component tableCell(qint64 row, qint64 column) const;

    // An exact copy with a new identifier.
    Component duplicated() const;

    bool operator==(const Component&) const = default;
};

} // namespace tovalen
