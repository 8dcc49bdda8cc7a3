#pragma once

// What the benchmarks of the first preview need to know of the document window before
// they click "Preview" in the real application: where its parts are, the colour the
// preview's place is painted in while the page is not there yet (the placeholder: the
// column's window colour), and the page itself as it shows once loaded and at rest, to
// be compared exactly. A process of the benchmark shows the same window over the same
// documents on the same X server, clicks its own "Preview", waits for the page to load
// and for the screen to come to rest, and keeps the pixels of the preview's place in
// the picture named by TOVALEN_BENCH_PREVIEW_REFERENCE.
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "canvas/CanvasView.h"
#include "preview/WebPreview.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/SiteNavigator.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovalen::bench {

inline constexpr char previewReferenceVariable[] = "TOVALEN_BENCH_PREVIEW_REFERENCE";

// The window as the X server shows it, once two grabs 1 s apart are the same (within
// 30 s).
inline std::optional<QImage> windowAtRestGrabbed(QWidget& window)
{
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    while (clock.elapsed() < 30000) {
        QTest::qWait(1000);
        QImage now = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        if (!previous.isNull() && now == previous)
            return now;
        previous = std::move(now);
    }
    return std::nullopt;
}

// The places the window's process prints: the parts, the placeholder's colour as a
// place's x, and the preview once shown; the page at rest is kept as a picture.
inline std::optional<WindowPlaces> findFirstPreviewParts(DocumentWindow& window)
{
    auto* toolbar = window.findChild<EditorToolbar*>();
    EditorContent* content = window.editorContent();
    auto* column = qobject_cast<PageCanvasColumn*>(content->canvas());
    if (!toolbar || !column)
        return std::nullopt;
    WindowPlaces places{
        {QStringLiteral("previewButton"), placeIn(*toolbar->widgetForAction(toolbar->previewAction()), window)},
        {QStringLiteral("toolbar"), placeIn(*toolbar, window)},
        {QStringLiteral("navigator"), placeIn(*content->navigator(), window)},
        {QStringLiteral("inspector"), placeIn(*content->inspector(), window)},
        {QStringLiteral("page"), placeIn(*column->canvas(), window)},
        {QStringLiteral("placeholderColour"),
         PixelRect{int(column->palette().color(QPalette::Window).rgb() & 0xffffff), 0, 1, 1}}};

    bool loaded = false;
    QObject::connect(column->preview(), &WebPreview::pageLoaded, &window, [&loaded](bool ok) { loaded = ok; });
    toolbar->previewAction()->trigger();
    if (!QTest::qWaitFor([&] { return loaded; }, 60000))
        return std::nullopt;
    const std::optional<QImage> shown = windowAtRestGrabbed(window);
    if (!shown)
        return std::nullopt;
    const PixelRect page = places.value(QStringLiteral("page"));
    const QString reference = qEnvironmentVariable(previewReferenceVariable);
    if (reference.isEmpty() || !shown->copy(page.x, page.y, page.width, page.height).save(reference))
        return std::nullopt;
    places.insert(QStringLiteral("preview"), placeIn(*column->preview(), window));
    return places;
}

struct FirstPreviewLayout
{
    PixelRect window; // its size
    PixelRect previewButton;
    PixelRect toolbar;
    PixelRect navigator;
    PixelRect inspector;
    PixelRect page;    // where the canvas, and then the preview, is shown
    PixelRect preview; // the web view in it
    std::uint32_t placeholderColour = 0;
    std::vector<std::uint32_t> pageAtRest; // the pixels of `page` once the page has come
};

// The layout of the window the application shows with `arguments`, found by a process
// of this program.
inline std::optional<FirstPreviewLayout> firstPreviewLayout(const QStringList& arguments)
{
    QTemporaryDir folder;
    const QString reference = folder.filePath(QStringLiteral("page-at-rest.png"));
    qputenv(previewReferenceVariable, reference.toLocal8Bit());
    const std::optional<WindowPlaces> places = windowPlaces(arguments);
    qunsetenv(previewReferenceVariable);
    if (!places)
        return std::nullopt;
    FirstPreviewLayout layout;
    layout.window = places->value(QStringLiteral("window"));
    layout.previewButton = places->value(QStringLiteral("previewButton"));
    layout.toolbar = places->value(QStringLiteral("toolbar"));
    layout.navigator = places->value(QStringLiteral("navigator"));
    layout.inspector = places->value(QStringLiteral("inspector"));
    layout.page = places->value(QStringLiteral("page"));
    layout.preview = places->value(QStringLiteral("preview"));
    layout.placeholderColour = std::uint32_t(places->value(QStringLiteral("placeholderColour")).x);
    const QImage picture = QImage(reference).convertToFormat(QImage::Format_RGB32);
    if (layout.previewButton.isEmpty() || layout.page.isEmpty() || layout.preview.isEmpty() ||
        picture.width() != layout.page.width || picture.height() != layout.page.height)
        return std::nullopt;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            layout.pageAtRest.push_back(row[x] & 0xffffff);
    }
    return layout;
}

} // namespace tovalen::bench
