#pragma once

#include "editor/EditorDevice.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <optional>

namespace tovalen::test {

// One thing done to a canvas text while it is edited: a key, one typed character, a
// rest in typing, another device, or a save. Every step is one key or one action.
struct KeyStep
{
    enum class Kind
    {
        // A key with its modifiers, as the keyboard sends it.
        Key,
        // One character (one code point, so an emoji is one step) typed as a key.
        Type,
        // Typing rests until the window's delayed copies have caught up.
        Pause,
        // As Pause, and long enough that the next change is a new undo step.
        LongPause,
        // The toolbar's device: the canvas takes that width.
        Device,
        // The document is saved and read again from its package.
        Save
    };

    Kind kind = Kind::Key;
    QKeyCombination key;
    QString text;
    EditorDevice device = EditorDevice::Desktop;

    static KeyStep press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    static KeyStep type(const QString& character);
    static KeyStep pause(bool long_ = false);
    static KeyStep onDevice(EditorDevice device);
    static KeyStep save();

    bool operator==(const KeyStep&) const = default;
};

using KeyScript = QList<KeyStep>;

// A script as people write it: `Ctrl+Home, Down×18, End, Return, "Xé😀"`. Keys by
// Qt's portable names ("Shift+Return", "Ctrl+Backspace", "Del", "PgDown"); a step
// done n times in a row as "×n"; typed characters joined in double quotes (\" and
// \\ inside); "Pause", "Long pause", "Desktop", "Tablet", "Phone" and "Save".
QString scriptText(const KeyScript& script);
// The script that scriptText() printed, or none with `error` saying what is wrong.
std::optional<KeyScript> parseScript(const QString& text, QString* error = nullptr);
// Must parse: for scripts written in the tests themselves.
KeyScript script(const QString& text);

} // namespace tovalen::test
