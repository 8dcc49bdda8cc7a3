/*
 * Translates between a readable key script and the list of steps it stands for. A script is a
 * series of parts separated by commas: quoted text, a named step or a key, each with an optional
 * repeat count. Parsing and writing share one table of step names, so a name added there works in
 * both directions. Tests that hold a script as a literal use the wrapper at the end, which turns a
 * parse error into a test failure.
 */
#include "KeyScript.h"

#include <QKeySequence>
#include <gtest/gtest.h>

namespace tovalen::test {

namespace {

constexpr char16_t timesSign = u'×';

struct NamedStep
{
    const char* name;
    KeyStep step;
};

const QList<NamedStep>& namedSteps()
{
    // Built on first use and shared from then on, so the iterators and references taken from it
    // stay valid.
    static const QList<NamedStep> steps = {
        {"Pause", KeyStep::pause()},
        {"Long pause", KeyStep::pause(true)},
        {"Desktop", KeyStep::onDevice(EditorDevice::Desktop)},
        {"Tablet", KeyStep::onDevice(EditorDevice::Tablet)},
        {"Phone", KeyStep::onDevice(EditorDevice::Phone)},
        {"Save", KeyStep::save()},
    };
    return steps;
}

// What people write for the keys whose portable names are short.
QString portableKeyName(QString name)
{
    static const QList<std::pair<QString, QString>> aliases = {
        {QStringLiteral("Delete"), QStringLiteral("Del")},
        {QStringLiteral("PageUp"), QStringLiteral("PgUp")},
        {QStringLiteral("PageDown"), QStringLiteral("PgDown")},
        {QStringLiteral("Enter"), QStringLiteral("Return")},
    };
    for (const auto& [written, portable] : aliases) {
        // Matches the whole name or the key after the last modifier: "Ctrl+Delete" keeps "Ctrl+"
        // and becomes "Ctrl+Del". A written "Enter" becomes the Return key, not the separate Enter
        // key that Qt knows.
        if (name == written || name.endsWith(u'+' + written))
            return name.left(name.size() - written.size()) + portable;
    }
    return name;
}

QString stepName(const KeyStep& step)
{
    // The table is tried first because pauses, devices and saving have no key that could be turned
    // into text.
    for (const NamedStep& named : namedSteps()) {
        if (named.step == step)
            return QString::fromLatin1(named.name);
    }
    return QKeySequence(step.key).toString(QKeySequence::PortableText);
}

// Puts a backslash before quotes and backslashes, which the parser takes off again: a"b is written
// as "a\"b".
QString quoted(const QString& typed)
{
    QString text = QStringLiteral("\"");
    for (QChar unit : typed) {
        if (unit == u'"' || unit == u'\\')
            text += u'\\';
        text += unit;
    }
    return text + u'"';
}

} // namespace

KeyStep KeyStep::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    KeyStep step;
    // The kind is left at its default, which therefore has to mean a key press.
    step.key = QKeyCombination(modifiers, key);
    return step;
}

KeyStep KeyStep::type(const QString& character)
{
    KeyStep step;
    step.kind = Kind::Type;
    step.text = character;
    return step;
}

KeyStep KeyStep::pause(bool long_)
{
    KeyStep step;
    step.kind = long_ ? Kind::LongPause : Kind::Pause;
    return step;
}

KeyStep KeyStep::onDevice(EditorDevice device)
{
    KeyStep step;
    step.kind = Kind::Device;
    step.device = device;
    return step;
}

KeyStep KeyStep::save()
{
    KeyStep step;
    step.kind = Kind::Save;
    return step;
}

// Writes the shortest form the parser reads back. Neighbouring typed characters join into one
// quoted text, and equal neighbours of other kinds fold into a count, so three Del steps become
// Del×3. An empty script gives an empty text.
QString scriptText(const KeyScript& script)
{
    QStringList parts;
    for (qsizetype index = 0; index < script.size();) {
        const KeyStep& step = script[index];
        if (step.kind == KeyStep::Kind::Type) {
            QString typed;
            for (; index < script.size() && script[index].kind == KeyStep::Kind::Type; ++index)
                typed += script[index].text;
            parts.append(quoted(typed));
            continue;
        }
        qsizetype repeats = 1;
        while (index + repeats < script.size() && script[index + repeats] == step)
            ++repeats;
        parts.append(repeats > 1 ? stepName(step) + timesSign + QString::number(repeats) : stepName(step));
        index += repeats;
    }
    return parts.join(QStringLiteral(", "));
}

// Returns nothing at the first mistake and then puts the reason in `error`, which may be null. On
// success `error` is left untouched.
std::optional<KeyScript> parseScript(const QString& text, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    KeyScript script;
    qsizetype at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    };
    while (true) {
        skipSpaces();
        if (at >= text.size())
            break;
        KeyScript part;
        if (text.at(at) == u'"') {
            QString typed;
            // A backslash makes the next character literal, so \" does not end the text. Reaching
            // the end of the script first means the closing quote is missing.
            for (++at; at < text.size() && text.at(at) != u'"'; ++at) {
                if (text.at(at) == u'\\' && at + 1 < text.size())
                    ++at;
                typed += text.at(at);
            }
            if (at >= text.size())
                return fail(QStringLiteral("a quote is not closed"));
            ++at;
            // Splits by code point and not by UTF-16 unit, so a character that needs two units,
            // such as an emoji, remains one step.
            for (const char32_t character : typed.toUcs4())
                part.append(KeyStep::type(QString::fromUcs4(&character, 1)));
        } else {
            const qsizetype start = at;
            while (at < text.size() && text.at(at) != u',' && text.at(at) != timesSign)
                ++at;
            const QString name = text.mid(start, at - start).trimmed();
            const auto named = std::find_if(namedSteps().cbegin(), namedSteps().cend(),
                                            [&name](const NamedStep& step) { return name == step.name; });
            if (named != namedSteps().cend()) {
                part.append(named->step);
            } else {
                const QKeySequence sequence =
                    QKeySequence::fromString(portableKeyName(name), QKeySequence::PortableText);
                // Exactly one key combination is accepted. An empty name, as between two commas in
                // a row, gives a count of 0 and fails here too.
                if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
                    return fail(QStringLiteral("no key is called \"%1\"").arg(name));
                part.append(KeyStep::press(sequence[0].key(), sequence[0].keyboardModifiers()));
            }
        }
        skipSpaces();
        qsizetype repeats = 1;
        if (at < text.size() && text.at(at) == timesSign) {
            const qsizetype start = ++at;
            while (at < text.size() && text.at(at).isDigit())
                ++at;
            bool number = false;
            // The conversion fails for a missing number and for one too large for the type, and 0
            // is refused as well.
            repeats = text.mid(start, at - start).toLongLong(&number);
            if (!number || repeats < 1)
                return fail(QStringLiteral("a repeat needs a number after ×"));
            skipSpaces();
        }
        // The count applies to the whole part: "ab"×2 types a, b, a, b.
        for (qsizetype time = 0; time < repeats; ++time)
            script.append(part);
        if (at < text.size() && text.at(at) != u',')
            return fail(QStringLiteral("a comma is missing at %1").arg(at));
        // Steps over the comma. At the end of the text it goes one past it, which the `>=` check
        // at the top of the loop allows for. A trailing comma is accepted for the same reason.
        ++at;
    }
    return script;
}

KeyScript script(const QString& text)
{
    QString error;
    const std::optional<KeyScript> parsed = parseScript(text, &error);
    if (!parsed) {
        // Records a failure without stopping the test, so the caller goes on with an empty script.
        ADD_FAILURE() << "the script \"" << text.toStdString()
                      << "\" does not parse: " << error.toStdString();
        return {};
    }
    return *parsed;
}

} // namespace tovalen::test
