/*
 * Checks the inspector column at two fixed widths and the colours that a table's wells display.
 * The test edits the shared sample first, then selects one component of each kind in turn at each
 * width, lets the layout settle and measures the panel's content. The picture grabbed for a
 * component also serves the colour check, where the table's wells are read pixel by pixel, so
 * selection, layout and grab have to happen in that order.
 */
#include "ComponentGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/TableColorWells.h"

#include <QDir>
#include <QScrollBar>

namespace tovalen::test {
namespace {

class ComponentGroupLayoutTest : public ComponentGroupFixture
{
protected:
    // The colour at the middle of a well's swatch in a picture of the column's content.
    QColor swatchColour(const QImage& picture, const ColorWell& well) const
    {
        // The sample point lies 16 logical pixels from the well's left edge. The grabbed picture
        // is in device pixels, hence the scaling: at a ratio of 2, the point (16, 10) is read at
        // (32, 20).
        const QPoint centre = well.mapTo(panel().widget(), QPoint(4 + 12, well.height() / 2));
        return picture.pixelColor(centre * picture.devicePixelRatio());
    }
};

TEST_F(ComponentGroupLayoutTest, EveryKindFitsTheNarrowColumnsAndTheTableWellsShowTheTableColours)
{
    change(sample.table, [](Component& c) {
        SiteTable table = c.table();
        table.headerBackground = "#16A34A";
        table.borderColor = "#DC2626";
        c.setTable(table);
    });
    // The shared sample lacks a text and a spacer; every kind must fit.
    const Component text(ComponentKind::Text);
    const Component spacer(ComponentKind::Spacer);
    Website site = harness.site();
    // The appended copies keep their ids, so text.id and spacer.id can be selected later.
    site.pages[0].sections[0].components.append({text, spacer});
    harness.document.edit(std::move(site));
    harness.groups.setValue(InspectorGroupFlags::Flag::KeepInspectorGroupsOpen, false);
    const QList<QUuid> kinds = {sample.heading, text.id,   sample.captionedImage, sample.button,
                                sample.divider, spacer.id, sample.table};
    for (const int width : {280, 250}) {
        SCOPED_TRACE(width);
        harness.content->inspector()->setFixedWidth(width);
        for (const QUuid& id : kinds) {
            select(id);
            // Layout requests are posted events; without this the hints and widths below could
            // still belong to the previous selection.
            QApplication::processEvents();
            QWidget& content = *panel().widget();
            EXPECT_LE(content.minimumSizeHint().width(), panel().viewport()->width())
                << "nothing of " << componentKindText(component(id).kind).toStdString() << " is cut off";
            EXPECT_FALSE(panel().horizontalScrollBar()->isVisible());
            const QImage picture = content.grab().toImage();
            if (const QString folder = qEnvironmentVariable("TOVALEN_INSPECTOR_GRABS"); !folder.isEmpty())
                group().grab().save(QDir(folder).filePath(QStringLiteral("component-%1-%2.png")
                                                              .arg(componentKindText(component(id).kind))
                                                              .arg(width)));
            if (id != sample.table)
                continue;
            // Looked up only after the table is selected, since the part belongs to the block
            // shown at that moment.
            const TableColorWells& wells = *group().shownBlock()->part<TableColorWells>();
            EXPECT_EQ(swatchColour(picture, *wells.headerBackground()), QColor("#16A34A"));
            EXPECT_EQ(swatchColour(picture, *wells.borderColor()), QColor("#DC2626"));
            EXPECT_EQ(swatchColour(picture, *wells.outsideBorder()), QColor("#DC2626"))
                << "no outside colour: the cell border colour";
        }
    }
}

} // namespace
} // namespace tovalen::test
