/*
 * Offers the fixed alignment choices in a picker and shows "left" for a stored text that matches
 * no entry.
 */
#include "inspector/AlignmentPicker.h"

namespace tovalen {

AlignmentPicker::AlignmentPicker(Write write, QWidget* parent)
    : InspectorPicker(QStringLiteral("Alignment"), alignmentChoices(), std::move(write), parent)
{}

void AlignmentPicker::showAlignment(const QString& alignment)
{
    showValue(findData(alignment) < 0 ? QStringLiteral("left") : alignment);
}

} // namespace tovalen
