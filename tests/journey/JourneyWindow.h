/*
 * Gives the journey tests one handle on a document window and leads from it to the editor, the
 * site model, the canvas and the side columns. Nothing is kept between calls: every accessor
 * starts again from the window. Those that return references follow their pointers unchecked, so
 * the window must be alive and its content built before they are called. The lookups by title or
 * identifier answer null instead when nothing matches.
 */
#pragma once

#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "document/SiteDocument.h"
#include "editor/EditorView.h"
#include "model/Website.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"
#include "window/SiteNavigator.h"

#include <QTextDocument>

namespace tovalen::test {

// The parts of one document window that the journey looks at.
class JourneyWindow
{
public:
    explicit JourneyWindow(DocumentWindow* window) : m_window(window) {}

    DocumentWindow* window() const { return m_window; }
    EditorView& view() const { return m_window->editorView(); }
    const Website& site() const { return m_window->siteDocument().site(); }
    EditorContent& content() const { return *m_window->editorContent(); }
    SiteNavigator& navigator() const { return *content().navigator(); }
    EditorToolbar& toolbar() const { return *m_window->findChild<EditorToolbar*>(); }
    // The cast gives null for a canvas of another class, so call this only while the content holds
    // a PageCanvasColumn.
    PageCanvasColumn& canvasColumn() const { return *qobject_cast<PageCanvasColumn*>(content().canvas()); }
    CanvasView& canvas() const { return *canvasColumn().canvas(); }
    InspectorColumn& inspector() const { return *content().inspector(); }

    // Compares the title exactly, and the first of several equal titles wins. The pointer reaches
    // into the site's own pages, so look the page up again after an edit instead of keeping it.
    const Page* page(const QString& title) const
    {
        for (const Page& page : site().pages) {
            if (page.title == title)
                return &page;
        }
        return nullptr;
    }
    const Page* selectedPage() const { return view().selectedPage(); }

    const Component* component(const QUuid& id) const
    {
        for (const Page& page : site().pages)
            for (const Section& section : page.sections)
                for (const Component& component : section.components)
                    if (component.id == id)
                        return &component;
        return nullptr;
    }

    // Null when the canvas has no cell for the component, so check the result before use.
    CanvasTextItem* textItem(const QUuid& componentID) const
    {
        ComponentCellItem* cell = canvas().cellOf(componentID);
        return cell ? cell->textItem() : nullptr;
    }

    // The centre of a canvas item in the canvas's viewport.
    QPoint viewportCentre(const QGraphicsItem& item) const
    {
        // The bounding box is in the item's own coordinates, hence the two steps through the
        // scene. An item scrolled out of sight gives a point outside the viewport.
        return canvas().mapFromScene(item.mapToScene(item.boundingRect().center()));
    }

private:
    // Not owned: the handle never deletes the window.
    DocumentWindow* m_window;
};

} // namespace tovalen::test
