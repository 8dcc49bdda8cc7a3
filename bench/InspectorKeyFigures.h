#pragma once

// Keys in the inspector of the real application, measured from outside as the canvas
// keys are (bench/KeyToPixels.h): a key typed into the page's "Page title" field, a key
// typed into the "Content" field of the selected text, and one step of the "Column gap"
// slider (the Right key on the focused slider) of the same text's section, given a
// second column first. Each is the
// median of the keys after the first, from the press to the field or slider showing
// the change as it stays, with the longest time the window took to answer a
// _NET_WM_PING sent every 5 ms over all the keys of that kind.
//
// Where to click comes from a window of the benchmark's own process
// (addInspectorPlaces(), called where the other parts are found): the site-wide
// groups of the inspector are folded there by clicking their headers, top first, so
// that the page, section and component groups show without scrolling, and the
// measured window gets the same clicks first. A key that was not seen (a field that
// did not change and come to rest in time) is reported as "not seen".
//
// Include after the Qt headers of the program and before any header that includes Xlib.
#include "CanvasTextPlaces.h"
#include "PixelRect.h"
#include "WindowPlaces.h"

#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "editor/EditorState.h"
#include "editor/EditorView.h"
#include "inspector/ContentControls.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "inspector/KeyedLineEdit.h"
#include "inspector/PageGroup.h"
#include "inspector/SectionGroup.h"
#include "model/IndexOfID.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KeyToPixels.h"
#include "WindowAtRest.h"
#include "WindowPingWatch.h"
#include "XFakeInput.h"
#include "XScreenReader.h"

namespace tovalen::bench {

struct InspectorKeyFigures
{
    double titleKey = -1; // ms, median of the keys after the first
    double titleStall = -1;
    double contentKey = -1;
    double contentStall = -1;
    double gapStep = -1;
    double gapStall = -1;
};

// ---- In the process that shows the window to find the places ----

namespace inspectorplaces {

// The first text on the canvas whose first line shows: its component's address and
// where a click puts the caret in it.
struct CanvasText
{
    QUuid page, section, component;
    QPoint click; // in the window
};

inline std::optional<CanvasText> firstTextInView(DocumentWindow& window)
{
    auto* column = qobject_cast<PageCanvasColumn*>(window.editorContent()->canvas());
    if (!column)
        return std::nullopt;
    CanvasView& canvas = *column->canvas();
    const QRect view = canvas.viewport()->rect();
    const Page* page = window.editorView().selectedPage();
    if (!page)
        return std::nullopt;
    for (SectionBandItem* band : canvas.page()->bands()) {
        const std::optional<qsizetype> place = indexOfID(page->sections, band->sectionID());
        if (!place)
            continue;
        const Section& section = page->sections[*place];
        for (ComponentCellItem* cell : band->cells()) {
            const std::optional<QPoint> click = firstLineClick(canvas, *cell);
            if (!click || !view.contains(*click))
                continue;
            return CanvasText{page->id, section.id, cell->component().id,
                              canvas.viewport()->mapTo(&window, *click)};
        }
    }
    return std::nullopt;
}

// `widget`'s place in the window when the inspector shows all of it, else none.
inline std::optional<PixelRect> shownPlace(const QWidget* widget, const QScrollArea& inspector,
                                           const QWidget& window)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return std::nullopt;
    const QRect inViewport(widget->mapTo(inspector.viewport(), QPoint(0, 0)), widget->size());
    if (!inspector.viewport()->rect().contains(inViewport))
        return std::nullopt;
    return placeIn(*widget, window);
}

inline void select(DocumentWindow& window, const CanvasText& text)
{
    EditorState& state = window.editorView().state();
    state.setPageID(text.page);
    state.setSectionID(text.section);
    state.setComponentID(text.component);
    QTest::qWait(300);
}

} // namespace inspectorplaces

// Adds the measurement's steps in order, "step00-…", "step01-…"…: "fold" (a group's
// header to click), "scrollTop" (the inspector's margin, where the wheel takes it to
// its top), "contentField", "columnsList" (the "Columns" list of the text's
// section, where Down and Return choose two columns), "gapHandle" (the column-gap
// slider's handle, then stepped; "gapShown" is the slider with its value) and
// "titleField", each where the steps before it left it. Groups are folded until each
// field shows whole. Adds nothing when a part cannot be brought into view; the
// measurement is then left out.
inline void addInspectorPlaces(DocumentWindow& window, WindowPlaces& places)
{
    using namespace inspectorplaces;
    auto* panel = qobject_cast<InspectorPanel*>(window.editorContent()->inspector()->inspector());
    const std::optional<CanvasText> text = firstTextInView(window);
    if (!panel || !text) {
        std::fprintf(stderr, "inspector places: %s\n", !panel ? "no inspector" : "no text in view");
        return;
    }
    select(window, *text);
    WindowPlaces found;
    int step = 0;
    const auto add = [&](const QString& kind, const PixelRect& place) {
        found.insert(QStringLiteral("step%1-%2").arg(step++, 2, 10, QLatin1Char('0')).arg(kind), place);
    };
    const auto cardOf = [](const QWidget* widget) -> const InspectorCard* {
        for (const QWidget* parent = widget; parent; parent = parent->parentWidget())
            if (const auto* card = qobject_cast<const InspectorCard*>(parent))
                return card;
        return nullptr;
    };
    // Folds groups other than `keep` until `widget` shows whole: the topmost one in view
    // when it is below the view, the lowest when above.
    const auto bringIntoView = [&](const QWidget* widget, const QList<const InspectorCard*>& keep) {
        for (int folds = 0; folds < 12; ++folds) {
            if (shownPlace(widget, *panel, window))
                return true;
            if (!widget || !widget->isVisible())
                return false;
            const bool above = widget->mapTo(panel->viewport(), QPoint(0, 0)).y() < 0;
            InspectorCard* chosen = nullptr;
            int chosenY = 0;
            for (InspectorCard* card : panel->findChildren<InspectorCard*>()) {
                if (keep.contains(card) || !card->header()->isExpanded() ||
                    !shownPlace(card->header(), *panel, window))
                    continue;
                const int y = card->mapTo(&window, QPoint(0, 0)).y();
                if (!chosen || (above ? y > chosenY : y < chosenY))
                    chosen = card, chosenY = y;
            }
            if (!chosen)
                return false;
            add(QStringLiteral("fold"), placeIn(*chosen->header(), window));
            QTest::mouseClick(chosen->header(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(chosen->header()->width() / 2, chosen->header()->height() / 2));
            QTest::qWait(300);
        }
        return false;
    };
    const auto record = [&](const QString& kind, const QWidget* widget,
                            const QList<const InspectorCard*>& keep) {
        if (!bringIntoView(widget, keep)) {
            std::fprintf(stderr, "inspector places: the %s cannot be brought into view\n", qPrintable(kind));
            return false;
        }
        add(kind, *shownPlace(widget, *panel, window));
        return true;
    };

    const InspectorMultilineEditor* content = nullptr;
    for (ContentControls* controls : panel->findChildren<ContentControls*>())
        if (controls->isVisible())
            content = controls->editor();
    const KeyedLineEdit* title = panel->pageGroup()->titleField();
    InspectorPicker* columns = panel->sectionGroup()->columns();
    InspectorSlider* gap = panel->sectionGroup()->columnGap();
    const QLabel* gapText = panel->sectionGroup()->columnGapText();
    const InspectorCard* pageCard = cardOf(title);
    const InspectorCard* sectionCard = cardOf(columns);
    if (!record(QStringLiteral("contentField"), content, {cardOf(content), pageCard, sectionCard}) ||
        !record(QStringLiteral("columnsList"), columns, {sectionCard, pageCard}))
        return;
    // Two columns, as Down and Return in the open list choose them.
    QTest::keyClick(columns, Qt::Key_Down);
    QTest::qWait(300);
    if (!bringIntoView(gap, {sectionCard, pageCard}) || !shownPlace(gapText, *panel, window)) {
        std::fprintf(stderr, "inspector places: the column-gap slider cannot be brought into view\n");
        return;
    }
    QStyleOptionSlider option;
    option.initFrom(gap);
    option.orientation = gap->orientation();
    option.minimum = gap->minimum();
    option.maximum = gap->maximum();
    option.sliderPosition = gap->sliderPosition();
    option.sliderValue = gap->value();
    option.singleStep = gap->singleStep();
    option.pageStep = gap->pageStep();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect handle =
        gap->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, gap);
    const QPoint handleAt = gap->mapTo(&window, handle.topLeft());
    add(QStringLiteral("gapHandle"), PixelRect{handleAt.x(), handleAt.y(), handle.width(), handle.height()});
    const PixelRect slider = *shownPlace(gap, *panel, window);
    const PixelRect value = *shownPlace(gapText, *panel, window);
    const int left = std::min(slider.x, value.x);
    const int top = std::min(slider.y, value.y);
    const int right = std::max(slider.x + slider.width, value.x + value.width);
    const int bottom = std::max(slider.y + slider.height, value.y + value.height);
    found.insert(QStringLiteral("gapShown"), PixelRect{left, top, right - left, bottom - top});
    // Back to the top of the inspector, as many notches of the wheel over its margin take it.
    const QRect margin(panel->viewport()->mapTo(&window, QPoint(0, 0)),
                       QSize(4, panel->viewport()->height()));
    add(QStringLiteral("scrollTop"), PixelRect{margin.x(), margin.y(), margin.width(), margin.height()});
    panel->verticalScrollBar()->setValue(0);
    QTest::qWait(300);
    if (!record(QStringLiteral("titleField"), title, {pageCard}))
        return;
    for (auto place = found.cbegin(); place != found.cend(); ++place)
        places.insert(place.key(), place.value());
}

// ---- In the benchmark, on the measured window ----

namespace inspectorkeys {

inline double medianOf(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double value) { return value < 0; }),
                 values.end());
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

inline bool clickAndRest(Display* display, const XFakeInput& input, XScreenReader& whole,
                         const PixelRect& shown, const PixelRect& place, const PixelsChanged& counts, int atX,
                         qint64 limitMilliseconds)
{
    return clickCaretInto(display, input, whole, shown.x + place.x + atX,
                          shown.y + place.y + place.height / 2, counts, 1000, limitMilliseconds);
}

// `keys` + 1 presses of `keysym`, each timed to `place` showing the change as it stays
// and followed by the window at rest: the median of the presses after the first and the
// longest unanswered ping; none when a press was not seen.
inline std::optional<std::pair<double, double>> timePresses(Display* display, const XFakeInput& input,
                                                            XScreenReader& whole, Window window,
                                                            const PixelRect& place, KeySym keysym, int keys,
                                                            const PixelsChanged& counts,
                                                            qint64 limitMilliseconds)
{
    XScreenReader reader(display, place);
    WindowPingWatch pings(window, 5);
    std::vector<double> following;
    for (int key = 0; key <= keys; ++key) {
        double readMilliseconds = 0;
        const std::optional<double> time =
            timeKeyToPixels(display, input, reader, keysym, limitMilliseconds, readMilliseconds);
        if (!time)
            return std::nullopt;
        if (key > 0)
            following.push_back(*time);
        QElapsedTimer sinceKey;
        sinceKey.start();
        if (!waitUntilStill(whole, typedStillMilliseconds, sinceKey, limitMilliseconds, counts, 10))
            return std::nullopt;
    }
    pings.stop();
    const double stall = pings.usable() && pings.answers() > 0 ? pings.longestWaitMilliseconds() : -1;
    return std::pair(medianOf(following), stall);
}

} // namespace inspectorkeys

// Takes the steps addInspectorPlaces() found in the window `shown` at `window`: folds
// groups, times keys in the Content field, gives the text's section two columns, times
// steps of its column-gap slider and keys in the page's title field; leaves the
// figures of what could not be measured at -1 and says why on the standard error.
inline void measureInspectorKeys(Display* display, const XFakeInput& input, XScreenReader& whole,
                                 Window window, const PixelRect& shown, const WindowPlaces& places, int keys,
                                 const PixelsChanged& counts, qint64 limitMilliseconds,
                                 InspectorKeyFigures& figures)
{
    using namespace inspectorkeys;
    if (!places.contains(QStringLiteral("gapShown"))) {
        std::fprintf(stderr, "the inspector's fields were not found in view: no inspector keys\n");
        return;
    }
    const auto click = [&](const PixelRect& place, int atX) {
        if (clickAndRest(display, input, whole, shown, place, counts, atX, limitMilliseconds))
            return true;
        std::fprintf(stderr, "the window did not come to rest after a click in the inspector\n");
        return false;
    };
    const auto typeInto = [&](const char* what, const PixelRect& field, double& key, double& stall) {
        // Near the right edge: the caret goes to the end of the text in it.
        if (!click(field, field.width - 8))
            return false;
        const std::optional<std::pair<double, double>> times =
            timePresses(display, input, whole, window, field.movedBy(shown.x, shown.y), XK_x, keys, counts,
                        limitMilliseconds);
        if (!times) {
            std::fprintf(stderr, "a key in the %s was not seen\n", what);
            return false;
        }
        key = times->first;
        stall = times->second;
        return true;
    };
    for (auto place = places.cbegin(); place != places.cend(); ++place) {
        if (!place.key().startsWith(QLatin1String("step")))
            continue;
        const QString kind = place.key().section(u'-', 1);
        const PixelRect& at = place.value();
        if (kind == QLatin1String("fold")) {
            if (!click(at, at.width / 2))
                return;
        } else if (kind == QLatin1String("scrollTop")) {
            input.moveTo(display, shown.x + at.x + at.width / 2, shown.y + at.y + at.height / 2);
            XSync(display, False);
            for (int notch = 0; notch < 100; ++notch)
                input.clickButton(display, 4);
            XSync(display, False);
            QElapsedTimer sinceWheel;
            sinceWheel.start();
            if (!waitUntilStill(whole, 1000, sinceWheel, limitMilliseconds, counts))
                return;
        } else if (kind == QLatin1String("contentField")) {
            typeInto("Content field", at, figures.contentKey, figures.contentStall);
        } else if (kind == QLatin1String("titleField")) {
            typeInto("title field", at, figures.titleKey, figures.titleStall);
        } else if (kind == QLatin1String("columnsList")) {
            // Down and Return in the open list choose two columns.
            if (!click(at, at.width / 2))
                return;
            for (const KeySym key : {KeySym(XK_Down), KeySym(XK_Return)}) {
                input.pressKey(display, key);
                input.releaseKey(display, key);
                XSync(display, False);
                QElapsedTimer sinceKey;
                sinceKey.start();
                if (!waitUntilStill(whole, 1000, sinceKey, limitMilliseconds, counts))
                    return;
            }
        } else if (kind == QLatin1String("gapHandle")) {
            // A click on the handle gives the slider the focus without moving it.
            if (!click(at, at.width / 2))
                return;
            const std::optional<std::pair<double, double>> steps =
                timePresses(display, input, whole, window,
                            places.value(QStringLiteral("gapShown")).movedBy(shown.x, shown.y), XK_Right,
                            keys, counts, limitMilliseconds);
            if (steps) {
                figures.gapStep = steps->first;
                figures.gapStall = steps->second;
            } else {
                std::fprintf(stderr, "a step of the column-gap slider was not seen\n");
            }
        }
    }
}

inline void printInspectorKeyRound(const InspectorKeyFigures& f)
{
    std::printf("    inspector: title key %.1f ms (ping %.0f ms), Content key %.1f ms (ping %.0f ms), "
                "column-gap step %.1f ms (ping %.0f ms)\n",
                f.titleKey, f.titleStall, f.contentKey, f.contentStall, f.gapStep, f.gapStall);
    std::fflush(stdout);
}

// The rows of the inspector's keys under a size's table: the median of the rounds
// of each build, "-" where a round did not see them.
inline void
printInspectorKeyRows(const std::vector<std::pair<QString, std::vector<InspectorKeyFigures>>>& builds)
{
    const std::pair<const char*, double InspectorKeyFigures::*> rows[] = {
        {"title field key ms (median)", &InspectorKeyFigures::titleKey},
        {"  longest ping unanswered ms", &InspectorKeyFigures::titleStall},
        {"Content field key ms (median)", &InspectorKeyFigures::contentKey},
        {"  longest ping unanswered ms", &InspectorKeyFigures::contentStall},
        {"column-gap step ms (median)", &InspectorKeyFigures::gapStep},
        {"  longest ping unanswered ms", &InspectorKeyFigures::gapStall},
    };
    for (const auto& [name, field] : rows) {
        std::printf("%-34s", name);
        for (const auto& build : builds) {
            std::vector<double> values;
            for (const InspectorKeyFigures& figures : build.second)
                values.push_back(figures.*field);
            const double value = inspectorkeys::medianOf(values);
            if (value < 0)
                std::printf(" %10s", "-");
            else
                std::printf(" %10.1f", value);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace tovalen::bench
