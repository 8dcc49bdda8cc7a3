/*
 * Checks that text drawn statically and text filled into an editable document come out alike. Each
 * case lays out one component through CanvasText and through StyledTextBridge::fill with the same
 * look. It compares the raw text first, since the character-by-character check of font and
 * foreground needs equal positions in both documents, and then the heights at one shared width.
 */
#include "canvas/CanvasText.h"
#include "canvas/StyledTextBridge.h"

#include <QTextCursor>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// The character format shown for the character after `position`.
QTextCharFormat shownFormat(const QTextDocument& document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat() reports the character before the cursor, hence the step past it: position 0 is
    // read from cursor position 1. The caller keeps position + 1 inside the document.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Text drawn statically (a table cell, a component not being edited) must look
// exactly as it does once the editor takes it over, or the text jumps on a click.
TEST(CanvasText, DrawsEveryRunAsTheInPlaceEditorShowsIt)
{
    struct Case
    {
        const char* name;
        ComponentKind kind;
        bool responsive;
        TextRuns runs;
        StyledTextLook look;
    };
    TextStyle large;
    large.fontSize = 48;
    TextStyle notBold;
    notBold.bold = false;
    notBold.color = QStringLiteral("#AA0000");
    TextStyle linkedItalic;
    linkedItalic.link = QStringLiteral("https://example.com");
    linkedItalic.italic = true;
    const QList<Case> cases = {
        {"a large run of responsive text on a phone",
         ComponentKind::Text,
         true,
         {{2, 5, large}},
         StyledTextLook{20, 390, 1100, QStringLiteral("system")}},
        {"a header cell's run that is not bold, in serif",
         ComponentKind::Heading,
         false,
         {{0, 4, notBold}},
         StyledTextLook{18, 1100, 1100, QStringLiteral("serif")}},
        {"linked italic words in monospace",
         ComponentKind::Text,
         false,
         {{5, 6, linkedItalic}},
         StyledTextLook{16, 1100, 1100, QStringLiteral("monospace")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component component(c.kind);
        component.content = QStringLiteral("Words of the\ncanvas");
        component.textRuns = c.runs;
        component.responsiveText = c.responsive;
        CanvasText drawn;
        drawn.setComponentText(component, c.look);
        QTextDocument edited;
        // A QTextDocument starts with a margin that counts in size(), so it is cleared before the
        // heights are compared.
        edited.setDocumentMargin(0);
        StyledTextBridge::fill(edited, component, c.look);
        ASSERT_EQ(drawn.document().toRawText(), edited.toRawText());
        // characterCount() includes the closing paragraph separator; stopping before it keeps
        // position + 1 a valid cursor position.
        for (int position = 0; position + 1 < edited.characterCount(); ++position) {
            SCOPED_TRACE(position);
            const QTextCharFormat shown = shownFormat(drawn.document(), position);
            const QTextCharFormat editing = shownFormat(edited, position);
            EXPECT_EQ(shown.font(), editing.font());
            EXPECT_EQ(shown.foreground(), editing.foreground());
        }
        drawn.setWidth(300);
        edited.setTextWidth(300);
        EXPECT_DOUBLE_EQ(drawn.height(), edited.size().height());
    }
}

} // namespace
} // namespace tovalen
