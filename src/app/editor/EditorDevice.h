#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovalen {

// The widths at which the canvas draws a page, in the order the toolbar offers them.
enum class EditorDevice
{
    Desktop,
    Tablet,
    Phone
};

const QList<EditorDevice>& allEditorDevices();
// "Desktop", "Tablet", "Phone".
QString editorDeviceText(EditorDevice device);
std::optional<EditorDevice> editorDeviceFromText(const QString& text);
// 1100, 768, 390.
double editorDevicePresetWidth(EditorDevice device);

} // namespace tovalen
