#include "inspector/AlignmentPicker.h"

namespace tovalen {

AlignmentPicker::AlignmentPicker(Write write, QWidget* parent)
    : InspectorChoicePicker(
          {{QStringLiteral("Left"), QStringLiteral("left")},
           {QStringLiteral("Center"), QStringLiteral("center")},
           {QStringLiteral("Right"), QStringLiteral("right")}},
          [write = std::move(write)](const QVariant& value) { write(value.toString()); }, parent)
{}

} // namespace tovalen
