#pragma once

#include "canvas/CanvasItemKeys.h"
#include "canvas/CanvasSyncContext.h"
#include "model/Page.h"
#include "model/Website.h"

#include <QGraphicsObject>
#include <QHash>
#include <QUuid>
#include <optional>

namespace tovalen {

class EditorView;
class EmptyPageCardItem;
class NavigationBandItem;
class SectionBandItem;
class SharedTextBandItem;

// The selected page as the canvas draws it, top to bottom: shared header,
// navigation, the sections (or the empty-page card), a filler whose click clears
// the selection, and the shared footer, on the site's background. Section bands
// are kept by section identifier and rebuilt only when another page is shown; a
// band whose section and inputs are what it last showed is not synced again, so
// that a keystroke syncs the typed section alone.
class PageItem : public QGraphicsObject
{
    Q_OBJECT
public:
    PageItem(EditorView& view, QGraphicsItem* parent = nullptr);

    // Brings every item up to the current website and state; none for no page.
    void sync(const Page* page, const CanvasSyncContext& context);
    // Lays the page out `width` wide and answers the height its content needs.
    double layoutContent(double width);
    // Makes the laid-out page at least `minimumHeight` high, the filler taking the rest.
    void extendTo(double minimumHeight);
    double height() const { return m_size.height(); }

    NavigationBandItem* navigation() const { return m_navigation; }
    EmptyPageCardItem* emptyCard() const { return m_emptyCard; }
    SharedTextBandItem* header() const { return m_header; }
    SharedTextBandItem* footer() const { return m_footer; }
    QList<SectionBandItem*> bands() const { return m_bands; }
    QRectF fillerRect() const { return m_filler; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // A band's content took another height: the page wants laying out again.
    void contentHeightChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // What every band depends on besides its own section: the website without its
    // pages, and the context's values.
    struct BandInputs
    {
        Website siteFrame;
        double viewportWidth = 0;
        double desktopWidth = 0;
        bool phone = false;
        const CanvasImageCache* images = nullptr;
        QColor secondaryText;
        std::optional<QUuid> sectionID;
        std::optional<QUuid> componentID;
        std::optional<QUuid> adjustingCropID;
        QSet<QUuid> issueComponentIDs;
        QColor accent;
        CanvasSyncContext::DrawingKey drawingKey;

        static BandInputs of(const CanvasSyncContext& context);
        bool operator==(const BandInputs&) const = default;
    };

    void syncBands(const Page& page, const CanvasSyncContext& context);
    void removeBand(SectionBandItem* band);

    EditorView& m_view;
    SharedTextBandItem* m_header = nullptr;
    NavigationBandItem* m_navigation = nullptr;
    EmptyPageCardItem* m_emptyCard = nullptr;
    SharedTextBandItem* m_footer = nullptr;
    QList<SectionBandItem*> m_bands;
    QHash<CanvasItemKey, SectionBandItem*> m_bandsByKey;
    std::optional<QUuid> m_shownPage;
    std::optional<BandInputs> m_bandInputs;
    QColor m_background;
    QSizeF m_size;
    QRectF m_filler;
    // As the content was laid out: its width and where the filler starts.
    double m_contentWidth = 0;
    double m_contentBottom = 0;
};

} // namespace tovalen
