#pragma once

#include "editor/EditorState.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorSlider.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen::InspectorRows {

// The space between the rows of a group.
constexpr int rowSpacing = 8;

// A value text under a slider, at the trailing edge.
inline QLabel* valueText()
{
    QLabel* label = InspectorLook::makeCaption(QString());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A caption in semibold, for the headings inside a block.
inline QLabel* heading(const QString& text)
{
    QLabel* label = InspectorLook::makeCaption(text);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// A control under its title: for titles or choices too long to share a line with
// each other in the narrowest column.
inline QWidget* stackedRow(const QString& title, QWidget* control)
{
    auto* row = new QWidget;
    QVBoxLayout* layout = InspectorLook::makeColumn(row, rowSpacing);
    auto* label = new QLabel(title);
    label->setFont(InspectorLook::labelFont(*label));
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control);
    return row;
}

inline void showText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

inline void showCheck(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

// "<title><whole number><unit>", the number cut toward zero and saturating.
inline QString wholeValue(const QString& title, double value, const QString& unit)
{
    return title + QString::number(InspectorSlider::wholeNumber(value)) + unit;
}

// A colour well with the help text every well builds from its title.
inline ColorWell* well(EditorState& state, EditorColorTarget target, const QString& title)
{
    auto* well = new ColorWell(state, target, title);
    well->setToolTip(QStringLiteral("Edit ") + title.toLower() + QStringLiteral(" using Site Colors above"));
    return well;
}

// A slider under its title, writing through `write` and grouping a drag into one
// undo step through the editor's gesture.
template <typename View>
InspectorSlider* addSlider(QVBoxLayout* layout, View& view, const QString& title, double minimum,
                           double maximum, double step, InspectorSlider::Write write)
{
    QLabel* label = InspectorLook::makeCaption(title);
    layout->addWidget(label);
    auto* slider = new InspectorSlider(minimum, maximum, step, std::move(write),
                                       [&view](bool begin) { view.gesture(begin); });
    slider->setAccessibleName(title);
    label->setBuddy(slider);
    layout->addWidget(slider);
    return slider;
}

} // namespace tovalen::InspectorRows
