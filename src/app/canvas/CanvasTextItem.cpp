#include "canvas/CanvasTextItem.h"

#include "canvas/CanvasContextMenu.h"
#include "canvas/CanvasDropTexts.h"
#include "canvas/CanvasView.h"
#include "canvas/StyledTextBridge.h"
#include "common/UuidText.h"
#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"
#include "editor/UndoStepScope.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <utility>

namespace tovalen {

namespace {

// Flips a flag for a scope, also when the scope is left by an exception.
class CanvasTextFlagScope
{
public:
    explicit CanvasTextFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CanvasTextFlagScope() { m_flag = false; }
    CanvasTextFlagScope(const CanvasTextFlagScope&) = delete;
    CanvasTextFlagScope& operator=(const CanvasTextFlagScope&) = delete;

private:
    bool& m_flag;
};

// The canvas text whose mouse move is running. Qt's text control starts a drag of the
// selected words from inside a move and runs it to its drop before the move returns;
// one drag runs at a time in the application.
QPointer<CanvasTextItem> textInMouseMove;

// Whether a drag carries words to type in. Drag tokens are never text: the cell
// around the text or the band takes them.
bool carriesWords(const QMimeData* data)
{
    return data && data->hasText() && !data->text().isEmpty() && !isCanvasDragToken(data->text());
}

} // namespace

CanvasTextItem::CanvasTextItem(EditorView& view, const QUuid& sectionID, const QUuid& componentID,
                               QGraphicsItem* parent)
    : QGraphicsTextItem(parent), m_view(view), m_binding(view, sectionID, componentID)
{
    setObjectName(QStringLiteral("TovalenCanvasText"));
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // Tab and Shift+Tab move on to the window's other controls, as in the inspector's
    // fields: a text that typed them would hold the keyboard inside the canvas (and a
    // tab character shows as a space in the browser anyway).
    setTabChangesFocus(true);
    setAcceptDrops(true);
    setToolTip(QStringLiteral(
        "Click to edit text. Return inserts a new line. Use the handle to move this component."));
    QTextDocument* text = document();
    text->setUndoRedoEnabled(false);
    text->setDocumentMargin(0);
    // First, so that the breaks are right by the time the edit is written back.
    StyledTextBridge::followEdits(*text);
    // Qt tells of an edit before its layout takes the edit in, so the write that
    // follows an edit, and the canvas layout after it, still see the text's old height:
    // the size the layout reports afterwards is what the frame and everything around it
    // follow, whichever way the text changed.
    connect(text, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!m_updating)
            keepShapedGlyphs(position, position + added);
        if (!m_writesHeld)
            writeBack();
    });
    connect(text->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CanvasTextItem::followLayout);
}

void CanvasTextItem::followLayout()
{
    // A text filled anew or given another width is laid out in steps, a timer's tick
    // apart, each step reporting the size so far. Asking for the size lays out the rest
    // now; setting the same document again is how the item takes that size at once
    // (its frame otherwise waits for the layout's next report, after a paint).
    const QSizeF whole = document()->size();
    if (boundingRect().size() != whole)
        setDocument(document());
    const double height = boundingRect().height();
    if (height == m_frameHeight)
        return;
    m_frameHeight = height;
    Q_EMIT heightChanged();
}

QString CanvasTextItem::accessibleName() const
{
    const bool heading = m_shown && m_shown->kind == ComponentKind::Heading;
    return heading ? QStringLiteral("Edit heading") : QStringLiteral("Edit text");
}

bool CanvasTextItem::showsPreedit() const
{
    const QTextLayout* layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

TextRange CanvasTextItem::contentSelection() const
{
    const QTextCursor cursor = textCursor();
    const qint64 start = StyledTextBridge::contentOffset(*document(), cursor.selectionStart());
    const qint64 end = StyledTextBridge::contentOffset(*document(), cursor.selectionEnd());
    return TextRange{start, end - start};
}

QRectF CanvasTextItem::caretRect() const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    if (!layout)
        return {};
    const int inBlock = cursor.position() - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return QRectF(layout->position(), QSizeF(1, 1));
    const double x = line.cursorToX(inBlock);
    return QRectF(layout->position() + QPointF(x, line.y()), QSizeF(1, line.height()));
}

void CanvasTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // Without Qt's dashed frame around focused text: the cell's outline shows what is
    // selected, and the frame is costly to draw at every keystroke.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

bool CanvasTextItem::showsComponent(const Component& component) const
{
    const Component shown = StyledTextBridge::readBack(*document(), component);
    return shown.content == component.content && shown.textRuns == StyledTextBridge::canonicalRuns(component);
}

void CanvasTextItem::sync(const Component& component, const StyledTextLook& look, bool active)
{
    if (!active && !m_claimingFocus && !m_focusNotePostponed) {
        CanvasTextFlagScope updating(m_updating);
        if (hasFocus())
            clearFocus();
        // Setting even the same cursor repaints where it stands.
        if (textCursor().position() != 0 || textCursor().hasSelection()) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(0);
            setTextCursor(cursor);
        }
        m_reportedSelection = {0, 0};
    }
    // The composition is not in the document yet; refilling would end it.
    if (showsPreedit())
        return;
    const ShownInputs inputs{look, component.kind, component.color, component.alignment};
    if (m_shown == inputs && (m_known == knownTextOf(component) || showsComponent(component))) {
        m_known = knownTextOf(component);
        return;
    }
    m_shown = inputs;
    replaceDocument(component, look);
}

void CanvasTextItem::keepShapedGlyphs(int from, int to)
{
    // Qt throws a paragraph's layout data away once it is laid out, so moving and
    // painting the caret after each keystroke built it again for the whole paragraph:
    // in a long one that cost more than the keystroke's own layout. The paragraphs
    // being edited keep theirs, some 35 bytes a character.
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next())
        block.layout()->setCacheEnabled(true);
}

void CanvasTextItem::replaceDocument(const Component& component, const StyledTextLook& look)
{
    CanvasTextFlagScope updating(m_updating);
    // Offsets, not a cursor: a cursor would follow the text being replaced.
    const TextRange selected = contentSelection();
    const bool forward = textCursor().position() >= textCursor().anchor();
    StyledTextBridge::fill(*document(), component, look);
    m_known = knownTextOf(component);
    const int start = StyledTextBridge::documentPosition(*document(), selected.location);
    const int end = StyledTextBridge::documentPosition(*document(), selected.location + selected.length);
    QTextCursor after(document());
    after.setPosition(forward ? start : end);
    after.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    setTextCursor(after);
}

void CanvasTextItem::writeBack()
{
    if (m_updating)
        return;
    // From here until the write, the document may hold what the model does not.
    m_known.reset();
    if (showsPreedit())
        return;
    const Component stored = boundComponent();
    const Component edited = StyledTextBridge::readBack(*document(), stored);
    if (edited.content != stored.content || edited.textRuns != stored.textRuns) {
        // A write may select what it writes first; the document already shows the edit
        // and keeps the focus meanwhile.
        CanvasTextFlagScope claiming(m_claimingFocus);
        writeComponent(edited);
    }
    m_known = knownTextOf(edited);
}

Component CanvasTextItem::boundComponent() const
{
    return m_binding.read();
}

void CanvasTextItem::writeComponent(const Component& component)
{
    m_binding.write(component);
}

void CanvasTextItem::formatSelectionNow(Flag flag)
{
    const TextRange range = contentSelection();
    if (range.length < 1 || showsPreedit() || !m_shown)
        return;
    // The component is found now, by identifier, so the runs are today's.
    Component component = StyledTextBridge::readBack(*document(), boundComponent());
    component.toggleTextStyle(flag, range);
    // Stored as every other edit of the text stores its runs, neighbours of one style
    // joined: the next key would otherwise store the same look again as a change.
    component.textRuns = StyledTextBridge::canonicalRuns(component);
    m_view.endEditing();
    {
        CanvasTextFlagScope claiming(m_claimingFocus);
        writeComponent(component);
    }
    m_view.endEditing();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    // The write's own sync of the canvas has usually shown the new runs already.
    if (m_known != knownTextOf(component)) {
        CanvasTextFlagScope updating(m_updating);
        const qint64 anchorOffset = StyledTextBridge::contentOffset(*document(), anchor);
        const qint64 positionOffset = StyledTextBridge::contentOffset(*document(), position);
        StyledTextBridge::fill(*document(), component, m_shown->look);
        m_known = knownTextOf(component);
        QTextCursor restored(document());
        restored.setPosition(StyledTextBridge::documentPosition(*document(), anchorOffset));
        restored.setPosition(StyledTextBridge::documentPosition(*document(), positionOffset),
                             QTextCursor::KeepAnchor);
        setTextCursor(restored);
    }
    m_reportedSelection = {-1, -1};
    reportSelection();
}

void CanvasTextItem::reportSelection()
{
    if (m_updating || !hasFocus())
        return;
    // Told after the focus, once the canvas is whole.
    if (CanvasView::postponeWhileSyncing(*this, [this] { reportSelection(); }))
        return;
    const QTextCursor cursor = textCursor();
    const std::pair<int, int> selection{cursor.anchor(), cursor.position()};
    if (selection == m_reportedSelection)
        return;
    m_reportedSelection = selection;
    noteSelection(contentSelection());
}

void CanvasTextItem::noteSelection(const TextRange& range)
{
    EditorState& state = m_view.state();
    state.setSelectedTextID(componentID());
    state.setSelectedTextRange(range);
    // Today's component, found by identifier: the item outlives many versions of it.
    SelectionFormatting::load(state, m_view.site(), m_binding.read(), range);
}

bool CanvasTextItem::sceneEvent(QEvent* event)
{
    const bool handled = QGraphicsTextItem::sceneEvent(event);
    // The item has no selection signal: compare after every event it handled.
    reportSelection();
    return handled;
}

void CanvasTextItem::focusInEvent(QFocusEvent* event)
{
    m_focusedByThisPress = event->reason() == Qt::MouseFocusReason;
    const int caret = textCursor().position();
    keepShapedGlyphs(caret, caret);
    QGraphicsTextItem::focusInEvent(event);
    if (m_updating)
        return;
    // Qt hands the focus back to a text while the canvas adds an item, before that item
    // is finished: the text then selects its component once the canvas is whole, and
    // keeps the focus until it has.
    if (CanvasView::postponeWhileSyncing(*this, [this] { noteFocusTaken(); })) {
        m_focusNotePostponed = true;
        return;
    }
    noteFocusTaken();
}

void CanvasTextItem::noteFocusTaken()
{
    m_focusNotePostponed = false;
    if (!hasFocus())
        return;
    // Between the two selection writes the item is briefly not the active one; it
    // must not give up the focus it is taking.
    CanvasTextFlagScope claiming(m_claimingFocus);
    noteFocus();
}

void CanvasTextItem::noteFocus()
{
    EditorState& state = m_view.state();
    state.setSectionID(m_binding.sectionID());
    state.setComponentID(componentID());
    state.setEditingField(QStringLiteral("canvas-") + uuidText(componentID()));
}

void CanvasTextItem::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        insertPlainText(QGuiApplication::clipboard()->mimeData());
        event->accept();
        return;
    }
    // Qt's text control, in an empty paragraph, resets the paragraph's and the
    // typing's formats to its own defaults (dropping the line height, the style and
    // the font) and breaks nothing the first time; every paragraph here is a plain
    // one, so Return breaks it as it breaks one with text.
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !showsPreedit()) {
        QTextCursor cursor = textCursor();
        StyledTextBridge::insertPlainText(cursor, QStringLiteral("\n"));
        setTextCursor(cursor);
        event->accept();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void CanvasTextItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The scene focuses the item before the press that focuses it arrives: only a text
    // focused before this press was being edited.
    if (event->button() == Qt::RightButton)
        m_editingAtMenuPress = hasFocus() && !m_focusedByThisPress;
    m_focusedByThisPress = false;
    if (event->button() == Qt::MiddleButton) {
        // The selection clipboard's paste, plain like every other.
        placeCaretAt(event->pos());
        insertPlainText(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
        event->accept();
        return;
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void CanvasTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointer<CanvasTextItem> outer = std::exchange(textInMouseMove, this);
    QGraphicsTextItem::mouseMoveEvent(event);
    textInMouseMove = outer;
}

void CanvasTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The text control would paste the selection clipboard again, rich, on the release.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QGraphicsTextItem::mouseReleaseEvent(event);
}

void CanvasTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // A text that was not being edited is the component for the click: its cell's menu.
    if (!m_editingAtMenuPress) {
        event->ignore();
        return;
    }
    // The text control's own menu would paste rich text: ours edits the words, pasting
    // plain text, above the component's items.
    QMenu* menu =
        CanvasContextMenu::forComponent(m_view, m_binding.sectionID(), componentID(), event->widget());
    QAction* first = menu->actions().value(0);
    const QList<QAction*> textActions = {
        makeTextAction(*menu, TextAction::Cut), makeTextAction(*menu, TextAction::Copy),
        makeTextAction(*menu, TextAction::Paste), makeTextAction(*menu, TextAction::SelectAll)};
    menu->insertActions(first, textActions);
    menu->insertSeparator(first);
    menu->popup(event->screenPos());
    event->accept();
}

QAction* CanvasTextItem::makeTextAction(QMenu& menu, TextAction kind)
{
    const bool selected = textCursor().hasSelection();
    auto* action = new QAction(&menu);
    switch (kind) {
    case TextAction::Cut:
        action->setText(QStringLiteral("Cut"));
        action->setEnabled(selected);
        break;
    case TextAction::Copy:
        action->setText(QStringLiteral("Copy"));
        action->setEnabled(selected);
        break;
    case TextAction::Paste: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        action->setText(QStringLiteral("Paste"));
        action->setEnabled(data && data->hasText() && !isCanvasDragToken(data->text()));
        break;
    }
    case TextAction::SelectAll:
        action->setText(QStringLiteral("Select All"));
        break;
    }
    // The item may be gone by the time the menu answers.
    QPointer<CanvasTextItem> item(this);
    connect(action, &QAction::triggered, this, [item, kind] {
        if (item)
            item->runTextAction(kind);
    });
    return action;
}

void CanvasTextItem::runTextAction(TextAction kind)
{
    QTextCursor cursor = textCursor();
    switch (kind) {
    case TextAction::Cut:
    case TextAction::Copy: {
        if (!cursor.hasSelection())
            return;
        QString words = cursor.selection().toRawText();
        words.replace(QChar::ParagraphSeparator, u'\n');
        QGuiApplication::clipboard()->setText(words);
        if (kind == TextAction::Cut) {
            cursor.removeSelectedText();
            setTextCursor(cursor);
        }
        break;
    }
    case TextAction::Paste:
        insertPlainText(QGuiApplication::clipboard()->mimeData());
        break;
    case TextAction::SelectAll:
        cursor.select(QTextCursor::Document);
        setTextCursor(cursor);
        break;
    }
}

void CanvasTextItem::placeCaretAt(const QPointF& point)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionAt(point));
    setTextCursor(cursor);
}

int CanvasTextItem::positionAt(const QPointF& point) const
{
    const int position = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    return std::clamp(position, 0, document()->characterCount() - 1);
}

QString CanvasTextItem::selectedContent() const
{
    const TextRange range = contentSelection();
    return StyledTextBridge::readBack(*document(), boundComponent())
        .content.mid(range.location, range.length);
}

void CanvasTextItem::insertPlainText(const QMimeData* data)
{
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (isCanvasDragToken(text))
        return;
    QTextCursor cursor = textCursor();
    StyledTextBridge::insertPlainText(cursor, text);
    setTextCursor(cursor);
}

void CanvasTextItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!carriesWords(event->mimeData())) {
        event->ignore();
        return;
    }
    // Qt's control takes the action the drag proposes (a move, a copy with Ctrl held)
    // and draws where the words would go, leaving the caret and the selection being
    // dragged where they are.
    QGraphicsTextItem::dragEnterEvent(event);
}

void CanvasTextItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!carriesWords(event->mimeData())) {
        event->ignore();
        return;
    }
    QGraphicsTextItem::dragMoveEvent(event);
}

void CanvasTextItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    endDropCaret(*event);
    if (!carriesWords(event->mimeData())) {
        event->ignore();
        return;
    }
    // Words dragged from a canvas text come as they are stored, paragraph breaks and
    // all; the drag's own text has every break as a line feed.
    CanvasTextItem* source = textDraggedHere(*event);
    const QString words = source ? source->selectedContent() : event->mimeData()->text();
    // Qt's control leaves a move inside the view it started in to the drop, as the
    // drag's target is the view itself: the words leave where they were here.
    QTextCursor dragged =
        source && event->dropAction() == Qt::MoveAction ? source->textCursor() : QTextCursor();
    QTextCursor insertion(document());
    insertion.setPosition(positionAt(event->pos()));
    event->acceptProposedAction();
    if (source == this && !dragged.isNull() && insertion.position() >= dragged.selectionStart() &&
        insertion.position() <= dragged.selectionEnd()) {
        // Words dropped where they already are stay as they are, their styles included,
        // and nothing is written: taking them out and typing them in again would give
        // them the style before them and an undo step that changes nothing.
        insertion.setPosition(dragged.selectionEnd());
        takeCaretAfterDrop(insertion);
        return;
    }
    {
        // Everything one drop changes is one undo step of its own, the words taken from
        // the text they were dragged out of included, also when the words land in a table
        // cell, which makes its table the selected component between the two writes.
        UndoStepScope step(m_view);
        {
            // The removal and the insertion are two edits of the text, so that the stored
            // breaks beside each are kept as they are after any edit. This text is written
            // once, after both: a move inside it that gives the same text back (a word put
            // beside its twin) writes nothing.
            CanvasTextFlagScope holding(m_writesHeld);
            if (!dragged.isNull())
                dragged.removeSelectedText();
            StyledTextBridge::insertPlainText(insertion, words);
        }
        writeBack();
    }
    takeCaretAfterDrop(insertion);
}

CanvasTextItem* CanvasTextItem::textDraggedHere(const QGraphicsSceneDragDropEvent& event) const
{
    CanvasTextItem* text = textInMouseMove;
    if (!text || text->scene() != scene() || !event.source() || event.source() != event.widget())
        return nullptr;
    return text->textCursor().hasSelection() ? text : nullptr;
}

void CanvasTextItem::endDropCaret(const QGraphicsSceneDragDropEvent& event)
{
    // The drop is handled here, not by Qt's control, which draws where the words would
    // go until the drag leaves the text. The leaving comes from the view, as Qt's own
    // events do: the control that started a drag compares its target with that view
    // when the drag ends, to leave the moved words alone.
    QGraphicsSceneDragDropEvent leave(QEvent::GraphicsSceneDragLeave);
    leave.setWidget(event.widget());
    QGraphicsTextItem::dragLeaveEvent(&leave);
}

void CanvasTextItem::takeCaretAfterDrop(const QTextCursor& caret)
{
    // The dropped words are edited on, as after a paste, and the view shows the caret
    // as it does after a key. Qt's control shows it only for a text with the focus,
    // which a window not yet active holds back.
    setFocus(Qt::OtherFocusReason);
    setTextCursor(caret);
    ensureVisible(caretRect(), 0, 0);
}

} // namespace tovalen
