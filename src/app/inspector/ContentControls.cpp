/*
 * Binds one multiline editor to the content of the shown component: typing goes through
 * ComponentEdits to the site, and refresh brings stored text back into the editor.
 */
#include "inspector/ContentControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorRows.h"

namespace tovalen {

namespace {

constexpr int contentEditorHeight = 120;

} // namespace

ContentControls::ContentControls(EditorView& view, ComponentEdits& edits, const QString& label,
                                 QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    QLabel* caption = InspectorLook::makeCaption(label);
    layout->addWidget(caption);
    // The address is read when text arrives, not when the editor is built, so the same editor
    // serves each component shown later.
    m_editor = new InspectorMultilineEditor(
        view.state(), label, [this](const QString& text) { m_edits.setContent(m_address, text); });
    m_editor->setFixedHeight(contentEditorHeight);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128, 128, 128, 51); }"));
    caption->setBuddy(m_editor);
    layout->addWidget(m_editor);
}

void ContentControls::refresh(const Component& component)
{
    // setContent writes under the same key, built from the same identifier, so the field's focus
    // and its undo steps carry one name. It is set before the text, so the new text is not shown
    // under the previous component's key.
    m_editor->setKey(ComponentEdits::contentKey(component.id));
    m_editor->showText(component.content);
    m_editor->setEnabled(!component.isDecorativeImage());
}

} // namespace tovalen
