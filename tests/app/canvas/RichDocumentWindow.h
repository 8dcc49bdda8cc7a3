#pragma once

#include "CanvasTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/TableCellTextItem.h"
#include "inspector/InspectorPanel.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace tovalen::test {

// A home page with much to act on: a shared header and footer, the navigation, a heading
// and a text, three texts side by side, a picture beside a text, a button, and a table in
// a section of its own; other pages for the navigation to show.
struct RichSite
{
    Website site;
    QUuid tableSection;
    QUuid thirdColumn, table;

    RichSite()
    {
        site = ColouredCanvasSite().site;
        editShared(site, [](SharedSiteContent& shared) {
            shared.headerText = QStringLiteral("Shared header words");
        });
        Page& home = site.pages[0];
        Section columns;
        columns.setColumnCount(3);
        for (const char* words : {"First column", "Second column", "Third column"}) {
            Component text(ComponentKind::Text);
            text.content = QString::fromLatin1(words);
            columns.components.append(text);
        }
        thirdColumn = columns.components.last().id;
        const MediaAsset asset(redBluePng(), QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        Section pictures;
        pictures.setColumnCount(2);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        Component caption(ComponentKind::Text);
        caption.content = QStringLiteral("Beside the picture");
        pictures.components = {image, caption};
        Section tables;
        Component tableComponent(ComponentKind::Table);
        SiteTable grid = tableComponent.table();
        grid.setCell(0, 0, QStringLiteral("First cell"));
        grid.setCell(0, 1, QStringLiteral("Second cell"));
        tableComponent.setTable(grid);
        table = tableComponent.id;
        tables.components = {tableComponent};
        tableSection = tables.id;
        home.sections.insert(1, columns);
        home.sections.append(pictures);
        home.sections.append(tables);
    }
};

// The rich site saved and opened in a document window that is shown and active, with
// every inspector group open; the user's gestures go through the window system.
class RichDocumentWindow : public ::testing::Test
{
protected:
    // Before the warning guard listens.
    static void SetUpTestSuite() { startWebEngineOnce(); }

    void SetUp() override
    {
        clearInspectorSettings();
        openWindow();
    }
    void TearDown() override { closeWindow(); }

    // Opens the rich site afresh, in a new window with a history of its own.
    void openWindow()
    {
        writePackage(rich.site, path);
        window = controller.openDocument(path);
        ASSERT_NE(window, nullptr);
        window->resize(1400, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(column, nullptr);
        panel = window->findChild<InspectorPanel*>();
        ASSERT_NE(panel, nullptr);
        InspectorGroupFlags& groups = view().inspectorGroups();
        using Flag = InspectorGroupFlags::Flag;
        for (Flag flag :
             {Flag::PageInspectorExpanded, Flag::SiteInspectorExpanded, Flag::DesignInspectorExpanded,
              Flag::SharedInspectorExpanded, Flag::NavigationInspectorExpanded,
              Flag::SectionInspectorExpanded, Flag::ComponentInspectorExpanded})
            groups.setValue(flag, true);
        view().state().setPageID(rich.site.pages[0].id);
        opening = window->siteDocument().site();
    }
    // Closes the window, unsaved, and waits until it is gone.
    void closeWindow()
    {
        if (!window)
            return;
        dialogs->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
        QPointer<DocumentWindow> closing(window);
        window->close();
        window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 5000));
    }

    EditorView& view() const { return window->editorView(); }
    CanvasView& canvas() const { return *column->canvas(); }
    const Website& site() const { return window->siteDocument().site(); }
    qsizetype undoSteps() const { return window->siteDocument().history().undoStates().size(); }
    qsizetype redoSteps() const { return window->siteDocument().history().redoStates().size(); }

    // The canvas texts in page order, table cells left out.
    QList<CanvasTextItem*> canvasTexts() const
    {
        QList<CanvasTextItem*> texts;
        for (const SectionBandItem* band : canvas().page()->bands()) {
            for (const ComponentCellItem* cell : band->cells()) {
                if (cell->textItem())
                    texts.append(cell->textItem());
            }
        }
        return texts;
    }
    CanvasTextItem* canvasText(const QUuid& componentID) const
    {
        const ComponentCellItem* cell = canvas().cellOf(componentID);
        return cell ? cell->textItem() : nullptr;
    }

    // The height the page's content takes on the canvas, its margins included, in page units.
    double canvasContentHeight() const
    {
        const PageItem& page = *canvas().page();
        return page.height() - page.fillerRect().height() + 2 * CanvasView::pageMargin;
    }
    // Makes the window as much taller or lower as it takes to give the canvas `height`,
    // within the window's own limits; true when the canvas has that height.
    bool setCanvasHeight(int height)
    {
        const int windowHeight = std::clamp(window->height() + height - canvas().height(),
                                            window->minimumHeight(), window->maximumHeight());
        window->resize(window->width(), windowHeight);
        if (!QTest::qWaitFor([&] { return window->height() == windowHeight; }, 2000))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return canvas().height() == height;
    }

    // Every component of the shown page has one cell on the canvas, and a canvas text that
    // holds the keyboard is the selected component's.
    void expectCanvasAgreesWithState() const
    {
        qsizetype components = 0;
        for (const Section& section : view().selectedPage()->sections)
            components += section.components.size();
        qsizetype cells = 0;
        for (QGraphicsItem* item : canvas().scene()->items()) {
            const auto* cell = dynamic_cast<const ComponentCellItem*>(item);
            cells += cell && cell->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(cells, components) << "cells shown for the page's components";
        if (const CanvasTextItem* focused = canvas().focusedTextItem()) {
            EXPECT_EQ(view().state().componentID(), focused->componentID()) << "the focused text is selected";
        }
    }

    // Scrolls the canvas to the item and clicks at `at`, a point of the item's own.
    void clickCanvasItem(const QGraphicsItem& item, QPointF at)
    {
        canvas().ensureVisible(&item, 0, 0);
        const QPoint point = canvas().mapFromScene(item.mapToScene(at));
        QTest::mouseClick(canvas().viewport(), Qt::LeftButton, {}, point);
    }
    // Clicks into the text and puts the caret at its end.
    void clickIntoText(CanvasTextItem& text)
    {
        clickCanvasItem(text, text.boundingRect().center());
        QTextCursor end(text.document());
        end.movePosition(QTextCursor::End);
        text.setTextCursor(end);
    }
    // A click on the cell's padding selects its component and takes no text's focus.
    void clickCellPadding(const ComponentCellItem& cell)
    {
        clickCanvasItem(cell, QPointF(cell.boundingRect().width() / 2, ComponentCellItem::padding / 2));
    }

    // Scrolls the inspector to the control and clicks it through the window, as the
    // user does, at `at` (its centre by default); false when the control is not there to
    // click. A group opens in a short animation: the control has its place once it ends.
    bool clickControl(QWidget& control, std::optional<QPoint> at = std::nullopt)
    {
        const QPoint point = at.value_or(control.rect().center());
        const auto hit = [&] { return window->childAt(control.mapTo(window, point)); };
        const auto underPointer = [&] {
            panel->ensureWidgetVisible(&control);
            return hit() == &control || control.isAncestorOf(hit());
        };
        if (!control.isVisible() || !control.isEnabled() || !QTest::qWaitFor(underPointer, 2000))
            return false;
        QWidget* target = hit();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&control, point));
        return true;
    }
    // A click on a slider's handle, which takes the keys and leaves the value.
    bool focusSlider(QSlider& slider)
    {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.subControls = QStyle::SC_All;
        const QRect handle =
            slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
        return clickControl(slider, handle.center()) && slider.hasFocus();
    }

    // Keys as the window system sends them: to the focus widget, through the window.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void typeText(const QString& text)
    {
        for (const QChar character : text)
            QTest::keyClick(window->windowHandle(), character.toLatin1());
    }
    void pressUndo() { pressKey(Qt::Key_Z, Qt::ControlModifier); }
    void pressRedo() { pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    QtWarningGuard warnings;
    RichSite rich;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Rich.tovalen"));
    std::unique_ptr<FakeDialogs> ownDialogs = std::make_unique<FakeDialogs>();
    FakeDialogs* dialogs = ownDialogs.get();
    DocumentController controller{std::move(ownDialogs), idleTimers()};
    DocumentWindow* window = nullptr;
    PageCanvasColumn* column = nullptr;
    InspectorPanel* panel = nullptr;
    Website opening;
};

} // namespace tovalen::test
