/*
 * Presents the canvas's scene items to assistive technology as a tree of QAccessible interfaces.
 * Qt asks the installed factory for an object's interface; it answers for the canvas view and for
 * the item types accepted by one filter. Going down, children are gathered from the scene afresh
 * at each query and sorted by position; going up, parent climbs past whatever the same filter
 * rejects. The two directions must keep to that filter, or a child would name a parent that does
 * not list it.
 */
#include "canvas/CanvasAccessibility.h"

#include "canvas/CanvasHandleButton.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/ComponentDragHandleItem.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/FramedImageItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/SectionHandlesItem.h"
#include "canvas/SharedTextBandItem.h"
#include "model/ComponentKind.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <mutex>

namespace tovalen {

namespace {

// The filter for both directions of the tree. A type added here also needs a name in
// AccessibleCanvasItem::text, and a role if Grouping does not suit it; without a name it is listed
// but read out as nothing.
bool isAccessibleCanvasItem(QGraphicsObject* item)
{
    return qobject_cast<ComponentCellItem*>(item) || qobject_cast<SectionBandItem*>(item) ||
           qobject_cast<SharedTextBandItem*>(item) || qobject_cast<NavigationBandItem*>(item) ||
           qobject_cast<EmptyPageCardItem*>(item) || qobject_cast<CanvasTextItem*>(item) ||
           qobject_cast<FramedImageItem*>(item) || qobject_cast<SectionHandlesItem*>(item) ||
           qobject_cast<CanvasHandleButton*>(item) || qobject_cast<ComponentDragHandleItem*>(item);
}

// The embedded widgets a proxy stands for, with their positions in `root`: its widget,
// or the shown controls of a bare widget that only holds them (the navigation's links).
void collectEmbeddedWidgets(const QGraphicsProxyWidget& proxy, const QGraphicsItem& root,
                            QList<std::pair<QPointF, QObject*>>& found)
{
    QWidget* widget = proxy.widget();
    if (!widget)
        return;
    // The exact class is compared, not inheritance: a QPushButton has a meta-object of its own and
    // is reported itself, while only a plain QWidget counts as a mere holder whose controls are
    // listed instead.
    if (widget->metaObject() != &QWidget::staticMetaObject) {
        found.append({proxy.mapToItem(&root, QPointF(0, 0)), widget});
        return;
    }
    for (QWidget* control : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the control is hidden within its holder, whatever the state of the holder's
        // own ancestors. Its position in the holder serves as a position in the proxy.
        if (control->isVisibleTo(widget))
            found.append({proxy.mapToItem(&root, QPointF(control->pos())), control});
    }
}

// The items below `item` that are accessible themselves, looking through the ones
// that are not (a table's clip and grid), with their positions in `item`.
void collectAccessibleItems(const QGraphicsItem& item, const QGraphicsItem& root,
                            QList<std::pair<QPointF, QObject*>>& found)
{
    for (QGraphicsItem* child : item.childItems()) {
        // Skips the whole branch, since the children of a hidden item are hidden too.
        if (!child->isVisible())
            continue;
        QGraphicsObject* object = child->toGraphicsObject();
        // The proxy test comes first because a proxy is a QGraphicsObject as well. The filter does
        // not know it, so it would otherwise be looked through and its widget lost.
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(child))
            collectEmbeddedWidgets(*proxy, root, found);
        else if (object && isAccessibleCanvasItem(object))
            found.append({child->mapToItem(&root, QPointF(0, 0)), object});
        else
            collectAccessibleItems(*child, root, found);
    }
}

// The accessible children of a scene item in reading order: our own items and the
// embedded buttons.
QList<QObject*> accessibleChildrenOf(const QGraphicsItem& item)
{
    QList<std::pair<QPointF, QObject*>> children;
    collectAccessibleItems(item, item, children);
    // Orders by top edge, then by left edge: positions (0, 40), (200, 10) and (0, 10) come out as
    // (0, 10), (200, 10), (0, 40). The stable sort leaves items at one position in the order the
    // scene gave them.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QList<QObject*> result;
    for (const auto& [position, child] : std::as_const(children))
        result.append(child);
    return result;
}

// Expects a kind text that is not empty, as its first letter is replaced in place. Line breaks and
// runs of blanks in the content become single blanks, so the name stays on one line; blank content
// leaves the kind alone.
QString componentName(const Component& component)
{
    QString kind = componentKindText(component.kind);
    kind[0] = kind[0].toUpper();
    const QString content = component.content.simplified();
    return content.isEmpty() ? kind : kind + QStringLiteral(": ") + content;
}

// The interface of one scene item. It serves all the accepted types, telling them apart by casts
// at each call, and keeps the view only through a QPointer, which turns null if the view goes
// first.
class AccessibleCanvasItem : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    AccessibleCanvasItem(QGraphicsObject* item, CanvasView* view) : QAccessibleObject(item), m_view(view) {}

    // The static cast holds because the constructor takes nothing but a QGraphicsObject.
    QGraphicsObject* item() const { return static_cast<QGraphicsObject*>(object()); }
    CanvasHandleButton* button() const { return qobject_cast<CanvasHandleButton*>(item()); }
    ComponentDragHandleItem* componentHandle() const
    {
        return qobject_cast<ComponentDragHandleItem*>(item());
    }
    bool pressable() const { return button() || componentHandle(); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Every instance inherits the action interface, but only pressable items hand it out, so
        // that no press is offered on text or bands. The cast matters: the caller gets a bare void
        // pointer, which must point at the second base class and not at the start of the object.
        if (type == QAccessible::ActionInterface && pressable())
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }
    QStringList actionNames() const override
    {
        return pressable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction())
            return;
        if (button())
            button()->press();
        else if (componentHandle())
            componentHandle()->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QAccessibleInterface* parent() const override
    {
        QGraphicsItem* parentItem = item()->parentItem();
        // Past the items that lend their children to their parent.
        while (parentItem &&
               !(parentItem->toGraphicsObject() && isAccessibleCanvasItem(parentItem->toGraphicsObject())))
            parentItem = parentItem->parentItem();
        // With no accessible ancestor left, or at the page, the view is the parent. This mirrors
        // AccessibleCanvasView, which lists the page's accessible items as its own children.
        if (!parentItem || qobject_cast<PageItem*>(parentItem->toGraphicsObject()))
            return QAccessible::queryAccessibleInterface(m_view);
        return QAccessible::queryAccessibleInterface(parentItem->toGraphicsObject());
    }
    int childCount() const override { return int(accessibleChildrenOf(*item()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> children = accessibleChildrenOf(*item());
        // An index can be out of date by the time it is asked for, because the list is rebuilt
        // from the scene at each call; outside the range the answer is null. Embedded widgets in
        // the list get their interface from Qt's own factories.
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(accessibleChildrenOf(*item()).indexOf(child->object())) : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        if (qobject_cast<ComponentCellItem*>(item()))
            return QAccessible::StaticText;
        if (qobject_cast<CanvasTextItem*>(item()))
            return QAccessible::EditableText;
        if (qobject_cast<FramedImageItem*>(item()))
            return QAccessible::Graphic;
        if (pressable())
            return QAccessible::Button;
        // What remains are the containers: bands, the empty-page card and the section handles.
        return QAccessible::Grouping;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (auto* cell = qobject_cast<ComponentCellItem*>(item()))
            state.selected = cell->isSelectedComponent();
        state.selectable = qobject_cast<ComponentCellItem*>(item()) || qobject_cast<SectionBandItem*>(item());
        if (qobject_cast<CanvasTextItem*>(item())) {
            state.editable = true;
            state.focusable = true;
            state.focused = item()->hasFocus();
        }
        return state;
    }
    QRect rect() const override
    {
        if (!m_view)
            return {};
        // Goes from scene to viewport to screen, so scrolling and zoom are included: at half zoom
        // an item of 200 by 100 is reported as about 100 by 50. A mapped rectangle comes back as a
        // polygon, hence the bounding box.
        const QPolygon onView = m_view->mapFromScene(item()->sceneBoundingRect());
        const QRect box = onView.boundingRect();
        return QRect(m_view->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return item()->toolTip();
        if (kind != QAccessible::Name)
            return {};
        if (auto* cell = qobject_cast<ComponentCellItem*>(item()))
            return componentName(cell->component());
        if (auto* text = qobject_cast<CanvasTextItem*>(item()))
            return text->accessibleName();
        if (auto* picture = qobject_cast<FramedImageItem*>(item()))
            return picture->accessibleName();
        if (auto* button = qobject_cast<CanvasHandleButton*>(item()))
            return button->accessibleName();
        if (componentHandle())
            return ComponentDragHandleItem::accessibleName();
        if (qobject_cast<SectionHandlesItem*>(item()))
            return QStringLiteral("Section handles");
        if (auto* band = qobject_cast<SectionBandItem*>(item())) {
            // Numbered by current place from 1, so the band at index 0 reads "Section 1" and the
            // names shift when bands are moved.
            const qsizetype index = m_view->page()->bands().indexOf(band);
            return QStringLiteral("Section %1").arg(index + 1);
        }
        // The header and the footer are recognised by identity with the page's own items, as their
        // type alone would not tell which is which.
        if (item() == m_view->page()->header())
            return QStringLiteral("Shared header");
        if (item() == m_view->page()->footer())
            return QStringLiteral("Shared footer");
        if (qobject_cast<NavigationBandItem*>(item()))
            return QStringLiteral("Site navigation");
        if (qobject_cast<EmptyPageCardItem*>(item()))
            return QStringLiteral("Build your first page");
        return {};
    }

private:
    QPointer<CanvasView> m_view;
};

// The view: a scroll area whose children are the page's bands.
class AccessibleCanvasView : public QAccessibleWidget
{
public:
    explicit AccessibleCanvasView(CanvasView* view) : QAccessibleWidget(view, QAccessible::Pane) {}

    CanvasView* view() const { return static_cast<CanvasView*>(widget()); }
    // Holds every accessible item found from the page down, in reading order, and so not just the
    // section bands.
    QList<QObject*> bands() const { return accessibleChildrenOf(*view()->page()); }

    int childCount() const override { return int(bands().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> children = bands();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(bands().indexOf(child->object())) : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return QStringLiteral("Page canvas");
        return QAccessibleWidget::text(kind);
    }
};

// Picks the first canvas view that shows the item's scene; null for an item that is in no scene.
CanvasView* viewOf(QGraphicsObject* item)
{
    if (!item->scene())
        return nullptr;
    for (QGraphicsView* view : item->scene()->views()) {
        if (auto* canvas = qobject_cast<CanvasView*>(view))
            return canvas;
    }
    return nullptr;
}

// The class name Qt passes is ignored, since the object's type decides. Null tells Qt to go on to
// other factories, which is how ordinary widgets keep their usual interfaces. A new interface
// belongs to Qt, which deletes it.
QAccessibleInterface* canvasInterface(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<CanvasView*>(object))
        return new AccessibleCanvasView(view);
    auto* item = qobject_cast<QGraphicsObject*>(object);
    if (!item)
        return nullptr;
    CanvasView* view = isAccessibleCanvasItem(item) ? viewOf(item) : nullptr;
    return view ? new AccessibleCanvasItem(item, view) : nullptr;
}

} // namespace

void CanvasAccessibility::install()
{
    static std::once_flag installed;
    // Only the first call registers the factory, even when several threads arrive together.
    std::call_once(installed, [] { QAccessible::installFactory(canvasInterface); });
}

} // namespace tovalen
