#pragma once

#include "PictureFixtures.h"
#include "WidgetTestSupport.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/ImageDrawing.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "common/UuidText.h"
#include "preview/WebPreview.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>

namespace tovalen::test {

// A 200 × 100 PNG: red on the left half, blue on the right.
inline QByteArray redBluePng()
{
    return quadrantPng(200, 100, {Qt::red, Qt::blue, Qt::red, Qt::blue});
}

// A site whose parts are told apart by colour: a red header, a navigation band in
// teal, a yellow footer, a light blue section with a heading and a text, and a
// pink one with a button.
struct ColouredCanvasSite
{
    SampleEditorSite sample;
    Website site = sample.site;

    ColouredCanvasSite()
    {
        SharedSiteContent shared = site.shared();
        shared.headerEnabled = true;
        shared.headerText = QStringLiteral("Header words");
        shared.footerEnabled = true;
        shared.footerText = QStringLiteral("Footer words");
        SharedTextStyle header;
        header.background = QStringLiteral("#CC2222");
        header.color = QStringLiteral("#FFFFFF");
        shared.headerStyle = header;
        SharedTextStyle navigation;
        navigation.background = QStringLiteral("#118877");
        navigation.color = QStringLiteral("#FFFFFF");
        shared.navigationStyle = navigation;
        SharedTextStyle footer;
        footer.background = QStringLiteral("#DDCC11");
        shared.footerStyle = footer;
        site.setShared(shared);
        Page& home = site.pages[0];
        home.sections[0].usesSiteBackground = false;
        home.sections[0].background = QStringLiteral("#DDEEFF");
        home.sections[1].usesSiteBackground = false;
        home.sections[1].background = QStringLiteral("#FFDDEE");
    }
};

// Changes the website's shared content with `edit`.
inline void editShared(Website& site, const std::function<void(SharedSiteContent&)>& edit)
{
    SharedSiteContent shared = site.shared();
    edit(shared);
    site.setShared(shared);
}

// A real canvas over an editor harness, shown offscreen at a given size.
struct CanvasHarness : EditorHarness
{
    std::unique_ptr<CanvasView> canvas;

    explicit CanvasHarness(Website site, QSize size = {1400, 900},
                           CanvasImageCache::Decode decode = CanvasImageCache::decodeFile)
        : EditorHarness(std::move(site))
    {
        state().setPageID(document.site().pages.first().id);
        canvas = std::make_unique<CanvasView>(*view, nullptr, std::move(decode));
        canvas->resize(size);
        canvas->show();
    }

    QImage shot() const { return canvas->grab().toImage(); }
    PageItem& page() const { return *canvas->page(); }
    // The colour drawn at a point of the page item.
    QColor pixelAtPage(const QImage& image, QPointF pagePoint) const
    {
        const QPoint point = canvas->viewportPoint(pagePoint) * image.devicePixelRatio();
        return image.pixelColor(point);
    }
    // Where the image component in the first band's cell `cellIndex` draws its picture,
    // in page points. The picture's size comes from the file's header: a drawing
    // without a cache shows the placeholder.
    QRectF pictureBox(int cellIndex) const
    {
        const SectionBandItem& band = *page().bands().at(0);
        const ComponentCellItem& cell = *band.cells().at(cellIndex);
        const double inner = cell.boundingRect().width() - 2 - 2 * ComponentCellItem::padding;
        const QRectF cellInner(band.pos() + cell.pos() +
                                   QPointF(ComponentCellItem::padding, ComponentCellItem::padding),
                               QSizeF(inner, 0));
        CanvasImageCache sizes;
        CanvasDrawingContext context{&site(), 1180, 1180, false, &sizes, {}};
        return ImageDrawing(cell.component(), context).pictureRect(cellInner);
    }
};

// Within `tolerance` in each channel.
inline bool colourNear(const QColor& seen, const QColor& expected, int tolerance = 3)
{
    return std::abs(seen.red() - expected.red()) <= tolerance &&
           std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// Sends a drag of `text` to the viewport point `at` and answers whether the drop was taken.
inline bool dropText(QGraphicsView& view, const QString& text, QPoint at)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &drop);
    return drop.isAccepted();
}

// The web engine reports once per process, when it first shows a page, that the
// offscreen platform gives it no OpenGL; that is the test platform's limit, so it is
// said before the guards listen.
inline void startWebEngineOnce()
{
    static const bool started = [] {
        WebPreview preview;
        QSignalSpy loaded(&preview, &WebPreview::pageLoaded);
        preview.resize(200, 100);
        preview.show();
        preview.setHtml(QStringLiteral("<p>start</p>"));
        return QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, 20000);
    }();
    Q_UNUSED(started);
}

// The menu a right click at a viewport point of `view` opens, through the window system.
inline QMenu* rightClickMenuAt(QGraphicsView& view, QPoint at)
{
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, view.viewport()->mapTo(&view, at));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

inline QStringList menuTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->text());
    return titles;
}

} // namespace tovalen::test
