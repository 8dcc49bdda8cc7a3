#include "publishing/PublishingSheetWidgets.h"

#include "widgets/EditorTextStyles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tovalen::PublishingSheetWidgets {

QPushButton* button(const QString& title)
{
    auto* made = new QPushButton(title);
    made->setAutoDefault(false);
    made->setDefault(false);
    return made;
}

QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    EditorTextStyles::makeSecondary(*label);
    return label;
}

QLabel* statusLabel(int lines)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void showText(QLineEdit& field, const QString& text)
{
    if (field.text() == text)
        return;
    const QSignalBlocker blocker(field);
    field.setText(text);
}

} // namespace tovalen::PublishingSheetWidgets
