#pragma once

#include "inspector/InspectorPicker.h"

namespace tovalen {

// "Left", "Center" and "Right", storing "left", "center" and "right", for alignments
// read through a model getter that already turns unknown texts into "left".
class AlignmentPicker : public InspectorPicker
{
    Q_OBJECT
public:
    explicit AlignmentPicker(Write write, QWidget* parent = nullptr);

    // Shows a stored alignment; any unknown text shows as "Left".
    void showAlignment(const QString& alignment);
    QString alignment() const { return value(); }
};

} // namespace tovalen
