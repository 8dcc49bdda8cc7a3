#pragma once

#include "canvas/CanvasBinding.h"
#include "canvas/StyledTextLook.h"
#include "editor/TextFormattingTarget.h"

#include <QGraphicsTextItem>
#include <QUuid>

class QAction;
class QMenu;
class QMimeData;

namespace tovalen {

class EditorView;

// A heading or text block edited in place. Each change the user makes is read back
// from the document and written through the component's canvas binding, once per
// action; a model change is shown by refilling the document only when it differs
// from what the document already holds, so typing, the caret and an input method's
// composition are left alone. The document keeps no undo of its own: undo belongs
// to the website. Only plain text gets in, whichever way it comes.
class CanvasTextItem : public QGraphicsTextItem, public TextFormattingTarget
{
    Q_OBJECT
public:
    CanvasTextItem(EditorView& view, const QUuid& sectionID, const QUuid& componentID,
                   QGraphicsItem* parent = nullptr);

    // Shows `component` with `look`. An item that is not `active` gives up focus (unless
    // it took it during this sync and has yet to select its component) and
    // collapses its selection to the start, without reporting it.
    void sync(const Component& component, const StyledTextLook& look, bool active);

    const QUuid& componentID() const { return m_binding.componentID(); }
    // Switches `flag` over the selection as an undo step of its own, typing before it
    // included; nothing without a selection or while an input method composes.
    void formatSelectionNow(Flag flag) override;

    // "Edit heading" or "Edit text".
    virtual QString accessibleName() const;
    // Whether an input method's composition is showing.
    bool showsPreedit() const;
    // The selection in content offsets: location and length.
    TextRange contentSelection() const;
    // The caret's rectangle in the item's coordinates.
    QRectF caretRect() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The frame took the height of the text's new layout, whatever changed it: keys, a
    // paste, a drop, a fill from the model or another width. Emitted before anything is
    // painted, once the whole text is laid out.
    void heightChanged();

protected:
    // The value the item edits and where its writes go: the component itself here; a
    // table cell reads and writes its cell of the table instead.
    virtual Component boundComponent() const;
    virtual void writeComponent(const Component& component);
    // What focus and a changed selection tell the window.
    virtual void noteFocus();
    virtual void noteSelection(const TextRange& range);

    EditorView& editorView() const { return m_view; }
    const CanvasBinding& binding() const { return m_binding; }

    bool sceneEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    // What the shown document was made from besides the text and runs.
    struct ShownInputs
    {
        StyledTextLook look;
        ComponentKind kind = ComponentKind::Text;
        QString color;
        QString alignment;

        bool operator==(const ShownInputs&) const = default;
    };

    // The stored text and runs the document is known to show.
    struct KnownText
    {
        QString content;
        std::optional<TextRuns> runs;

        bool operator==(const KnownText&) const = default;
    };
    static KnownText knownTextOf(const Component& component)
    {
        return {component.content, component.textRuns};
    }

    void writeBack();
    // Tells the window of the focus the item took, if it still holds it.
    void noteFocusTaken();
    void reportSelection();
    void insertPlainText(const QMimeData* data);
    enum class TextAction
    {
        Cut,
        Copy,
        Paste,
        SelectAll
    };
    QAction* makeTextAction(QMenu& menu, TextAction kind);
    void runTextAction(TextAction kind);
    void placeCaretAt(const QPointF& point);
    // The document position nearest to a point of the item.
    int positionAt(const QPointF& point) const;
    // The stored text of the selection, its paragraph breaks as they are stored.
    QString selectedContent() const;
    // The canvas text whose selected words a drop into this one carries: a drag that
    // Qt's control started in the same view, from a move over that text.
    CanvasTextItem* textDraggedHere(const QGraphicsSceneDragDropEvent& event) const;
    // Ends the drawing of where dragged words would go.
    void endDropCaret(const QGraphicsSceneDragDropEvent& event);
    void takeCaretAfterDrop(const QTextCursor& caret);
    bool showsComponent(const Component& component) const;
    void replaceDocument(const Component& component, const StyledTextLook& look);
    // Keeps the layouts of the paragraphs between two document positions whole.
    void keepShapedGlyphs(int from, int to);
    // Gives the frame the size of the whole laid-out text and tells when its height changed.
    void followLayout();

    EditorView& m_view;
    CanvasBinding m_binding;
    std::optional<ShownInputs> m_shown;
    // Spares reading the whole document back at every sync of the page.
    std::optional<KnownText> m_known;
    bool m_updating = false;
    // Edits of the document wait to be written until the edits of one action are done.
    bool m_writesHeld = false;
    bool m_claimingFocus = false;
    // The focus came during the canvas's sync, and the window has not been told yet.
    bool m_focusNotePostponed = false;
    // Whether the text was being edited when the press that opens a context menu came.
    bool m_editingAtMenuPress = false;
    // Focus came with a mouse press that the item has not seen yet.
    bool m_focusedByThisPress = false;
    std::pair<int, int> m_reportedSelection{0, 0};
    double m_frameHeight = 0;
};

} // namespace tovalen
