/*
 * Maps each device to its text and canvas width, and finds a device again by comparing texts.
 */
#include "editor/EditorDevice.h"

namespace tovalen {

const QList<EditorDevice>& allEditorDevices()
{
    static const QList<EditorDevice> devices = {EditorDevice::Desktop, EditorDevice::Tablet,
                                                EditorDevice::Phone};
    return devices;
}

QString editorDeviceText(EditorDevice device)
{
    switch (device) {
    case EditorDevice::Desktop:
        return QStringLiteral("Desktop");
    case EditorDevice::Tablet:
        return QStringLiteral("Tablet");
    case EditorDevice::Phone:
        return QStringLiteral("Phone");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<EditorDevice> editorDeviceFromText(const QString& text)
{
    // Going through editorDeviceText() keeps both directions in step; "tablet" in lower case or an
    // empty text finds nothing.
    for (EditorDevice device : allEditorDevices()) {
        if (editorDeviceText(device) == text)
            return device;
    }
    return std::nullopt;
}

double editorDevicePresetWidth(EditorDevice device)
{
    switch (device) {
    case EditorDevice::Desktop:
        return 1100;
    case EditorDevice::Tablet:
        return 768;
    case EditorDevice::Phone:
        return 390;
    }
    // A value outside the enum gets the desktop width.
    return 1100;
}

} // namespace tovalen
