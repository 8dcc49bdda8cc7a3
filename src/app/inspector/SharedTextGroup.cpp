/*
 * Builds and refreshes two matching sets of controls, one for the header text and one for the
 * footer text shared by the site's pages. A small table of terms holds what differs between them,
 * including pointers to the content members, so one builder serves both. The checkbox, text and
 * alignment write through SiteWideEdits, while the colour wells work on the editor state with a
 * colour target. refresh() brings the site's values back into both blocks.
 */
#include "inspector/SharedTextGroup.h"

#include "editor/EditorView.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int sharedTextRowSpacing = 10;
constexpr int sharedTextEditorHeight = 80;

// What tells the header's controls from the footer's.
struct SharedTextBlockTerms
{
    QString toggle;
    QString caption;
    QString label;
    QString key;
    EditorColorTarget textTarget;
    EditorColorTarget backgroundTarget;
    // Pointers to members let the same handler write to either part: shared.*enabled is
    // headerEnabled or footerEnabled, depending on the terms.
    bool SharedSiteContent::*enabled;
    QString SharedSiteContent::*text;
};

// Anything other than Header gets the footer's terms. The values fill the struct by position, and
// the first four are all strings, so swapping two of them would still compile and put a wrong
// label or key in place.
SharedTextBlockTerms sharedTextTerms(SiteWideEdits::SharedPart part)
{
    if (part == SiteWideEdits::SharedPart::Header)
        return {QStringLiteral("Show header text"),   QStringLiteral("Header text (above navigation)"),
                QStringLiteral("Shared header text"), SharedTextGroup::headerKey(),
                EditorColorTarget::HeaderText,        EditorColorTarget::HeaderBackground,
                &SharedSiteContent::headerEnabled,    &SharedSiteContent::headerText};
    return {QStringLiteral("Show footer text"),   QStringLiteral("Footer text (below page content)"),
            QStringLiteral("Shared footer text"), SharedTextGroup::footerKey(),
            EditorColorTarget::FooterText,        EditorColorTarget::FooterBackground,
            &SharedSiteContent::footerEnabled,    &SharedSiteContent::footerText};
}

void showSharedTextBlock(const SharedTextGroup::Block& block, bool enabled, const QString& text,
                         const SharedTextStyle& style)
{
    // The checkbox writes on toggled, which setChecked() also sends. Without the blocker, showing
    // a value that changed elsewhere would be stored again as a new edit.
    if (block.shown->isChecked() != enabled) {
        const QSignalBlocker blocker(block.shown);
        block.shown->setChecked(enabled);
    }
    block.text->showText(text);
    block.textColor->setColor(style.color);
    block.background->setColor(style.background);
    block.alignment->showValue(style.alignment);
}

} // namespace

SharedTextGroup::SharedTextGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view), m_edits(edits)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, sharedTextRowSpacing);
    layout->addWidget(InspectorLook::makeNote(QStringLiteral("Changes here appear on every page.")));
    m_header = makeBlock(layout, Part::Header);
    layout->addWidget(new InspectorDivider);
    m_footer = makeBlock(layout, Part::Footer);
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("Uses the site font and body size. Hiding text preserves it for later use.")));
    // Must come after both makeBlock() calls, because it uses the controls of both blocks.
    refresh();
}

// The terms take the key from here, so code that needs the key should call this and not repeat the
// text.
QString SharedTextGroup::headerKey()
{
    return QStringLiteral("shared-header");
}

QString SharedTextGroup::footerKey()
{
    return QStringLiteral("shared-footer");
}

// Returns a plain set of pointers; the widgets themselves belong to this group through its layout.
// The terms are local to the call, so the handlers copy the members they need from them.
SharedTextGroup::Block SharedTextGroup::makeBlock(QVBoxLayout* layout, Part part)
{
    const SharedTextBlockTerms terms = sharedTextTerms(part);
    Block block;
    block.shown = new QCheckBox(terms.toggle);
    connect(block.shown, &QCheckBox::toggled, this, [this, enabled = terms.enabled](bool on) {
        m_edits.editShared([enabled, on](SharedSiteContent& shared) { shared.*enabled = on; });
    });
    layout->addWidget(block.shown);
    layout->addWidget(InspectorLook::makeCaption(terms.caption));

    block.text = new InspectorMultilineEditor(
        m_view.state(), terms.label, [this, text = terms.text, key = terms.key](const QString& typed) {
            // The typed text is captured by reference, so the change has to run before
            // editShared() returns; a postponed one would need a copy. Text edits pass the block's
            // key, while the checkbox edit passes none.
            m_edits.editShared([text, &typed](SharedSiteContent& shared) { shared.*text = typed; }, key);
        });
    // The editor gets the same key as its edits above, both from the terms, so the two cannot
    // drift apart.
    block.text->setKey(terms.key);
    block.text->setFixedHeight(sharedTextEditorHeight);
    block.text->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128, 128, 128, 51); "
                                             "background: palette(base); }"));
    layout->addWidget(block.text);

    block.textColor = new ColorWell(m_view.state(), terms.textTarget, QStringLiteral("Text color"));
    layout->addWidget(block.textColor);
    block.background = new ColorWell(m_view.state(), terms.backgroundTarget, QStringLiteral("Background"));
    layout->addWidget(block.background);
    // The picker captures the part itself, since setAlignment() chooses between header and footer
    // from it and needs no member pointer.
    block.alignment = new InspectorPicker(
        QStringLiteral("Alignment"), InspectorPicker::alignmentChoices(),
        [this, part](const QString& alignment) { m_edits.setAlignment(part, alignment); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Alignment"), block.alignment));
    return block;
}

void SharedTextGroup::refresh()
{
    // Takes a copy of the shared content, so both blocks are shown from the same set of values.
    const SharedSiteContent shared = m_view.site().shared();
    showSharedTextBlock(m_header, shared.headerEnabled, shared.headerText, shared.headerAppearance());
    showSharedTextBlock(m_footer, shared.footerEnabled, shared.footerText, shared.footerAppearance());
}

} // namespace tovalen
