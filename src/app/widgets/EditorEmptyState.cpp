/*
 * Builds a centred column of symbol, heading and optional text, for display where a list has no
 * entries.
 */
#include "widgets/EditorEmptyState.h"

#include "widgets/EditorIcons.h"
#include "widgets/EditorTextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tovalen {

QWidget* makeEditorEmptyState(const QString& iconName, const QString& title, const QString& description)
{
    // Made without a parent: the caller owns the panel until a layout or parent takes it.
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    // This stretch and the equal one at the end keep the content in the vertical middle.
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setTextFormat(Qt::PlainText);
    symbol->setPixmap(editorIcon(iconName).pixmap(48, 48));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(EditorTextStyles::title2(*heading));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    // Without a description no label is made, so no empty line shifts the centre.
    if (!description.isEmpty()) {
        auto* text = new QLabel(description);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        EditorTextStyles::makeSecondary(*text);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    return panel;
}

} // namespace tovalen
