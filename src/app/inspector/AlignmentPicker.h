#pragma once

#include "inspector/InspectorChoicePicker.h"

#include <functional>

namespace tovalen {

// "Left", "Center" and "Right", storing "left", "center" and "right".
class AlignmentPicker : public InspectorChoicePicker
{
    Q_OBJECT
public:
    using Write = std::function<void(const QString&)>;

    explicit AlignmentPicker(Write write, QWidget* parent = nullptr);

    // Shows a stored alignment; any unknown text shows as "Left".
    void showAlignment(const QString& alignment) { showValue(alignment); }
    QString alignment() const { return value().toString(); }
};

} // namespace tovalen
