/*
 * Builds random editing sessions for a canvas text: a starting text, a click point and a list of
 * key steps. randomCase() seeds one random engine and passes it on to the starting text, the
 * click, the step count and randomScript(), so adding, dropping or moving a draw changes what the
 * existing seeds produce. randomScript() draws weighted entries from choices(), each of which
 * appends one or more steps, and cuts the result to the wanted length. The length of the longest
 * paragraph steers both the mix of steps and their number.
 */
#include "KeyScriptGenerator.h"
#include "RandomPick.h"

#include <QRegularExpression>

namespace tovalen::test {

namespace {

// A character listed more than once is drawn more often: the space stands here six times, the
// letter "a" once. The entries are strings, not QChars, since an emoji takes two UTF-16 units.
const QStringList& typedCharacters()
{
    static const QStringList characters = [] {
        QStringList list;
        for (const QString& group :
             {QStringLiteral("abcdefghijklmnopqrstuvwxyzABCXYZ0123456789"),
              QStringLiteral("      .,;!?-'\"()"), QStringLiteral("éèüñçÉ"), QStringLiteral("漢字中文本")}) {
            // Splitting by QChar is right only for characters of a single UTF-16 unit. The emoji
            // are therefore added whole below; in a group they would fall apart into lone
            // surrogates.
            for (QChar unit : group)
                list.append(QString(unit));
        }
        list << QStringLiteral("😀") << QStringLiteral("🎉") << QString(QChar::Nbsp);
        return list;
    }();
    return characters;
}

// One kind of edit and how often it comes up. A single call of `add` may append many steps, so the
// script can grow past the wanted length before it is cut.
struct Choice
{
    // Relative to the sum of all weights. With 0 the entry is never drawn, which is how pauses are
    // left out for a very long paragraph.
    int weight;
    std::function<void(std::mt19937_64&, KeyScript&)> add;
};

// Each repeat is a step of its own and counts toward the script's length.
void addKey(KeyScript& script, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, qsizetype times = 1)
{
    for (qsizetype time = 0; time < times; ++time)
        script.append(KeyStep::press(key, modifiers));
}

// `percent` is out of 100: at 35, the draws 0 to 34 give Shift and turn the move into a selection.
Qt::KeyboardModifiers maybeShift(std::mt19937_64& random, int percent = 35)
{
    return below(random, 100) < percent ? Qt::ShiftModifier : Qt::NoModifier;
}

// Moves are often done a few times in a row, as a held key does; in a long paragraph
// often many times, to lines far from where typing started.
qsizetype times(std::mt19937_64& random, bool far)
{
    // Of the ten draws, near moves take 0 to 4 for one press, 5 to 7 for a few and 8 and 9 for a
    // long run. Far moves take 0 to 3, 4 and 5, and 6 to 9, so long runs rise from two in ten to
    // four in ten.
    const qsizetype pick = below(random, 10);
    if (far)
        return pick < 4 ? 1 : pick < 6 ? between(random, 2, 6) : between(random, 10, 60);
    return pick < 5 ? 1 : pick < 8 ? between(random, 2, 6) : between(random, 7, 30);
}

// The weights add up to 107 for short paragraphs, 21 of them for the entries scaled by `travel`.
// Above 4000 those count 63 of 149, so typing, at 22, becomes rarer without its own weight
// changing.
QList<Choice> choices(qsizetype longestParagraph)
{
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    // In a paragraph of several screens the caret travels more, by lines, along the
    // lines' ends and to the ends of the text.
    const bool far = longestParagraph > 4000;
    const int travel = far ? 3 : 1;
    // The inspector waits for typing to stop before it lays out a very long paragraph.
    const bool slowCopy = longestParagraph > 12000;
    // The lambdas outlive this call inside the returned list, so they capture `control` and `far`
    // by value; a reference would dangle.
    return {
        {22,
         [](std::mt19937_64& random, KeyScript& script) {
             for (qsizetype count = between(random, 1, 8); count > 0; --count)
                 script.append(KeyStep::type(typedCharacters()[below(random, typedCharacters().size())]));
         }},
        {4, [](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_Return); }},
        {3, [](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_Return, Qt::ShiftModifier); }},
        {6, [](std::mt19937_64& random,
               KeyScript& script) { addKey(script, Qt::Key_Backspace, {}, between(random, 1, 4)); }},
        {5, [](std::mt19937_64& random,
               KeyScript& script) { addKey(script, Qt::Key_Delete, {}, between(random, 1, 4)); }},
        {2, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_Backspace, control); }},
        {2, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_Delete, control); }},
        {8,
         [](std::mt19937_64& random, KeyScript& script) {
             // Direction, Shift and count are drawn once for the whole run, so a run either moves
             // or selects throughout.
             addKey(script, below(random, 2) ? Qt::Key_Left : Qt::Key_Right, maybeShift(random),
                    times(random, false));
         }},
        {8 * travel,
         [far](std::mt19937_64& random, KeyScript& script) {
             addKey(script, below(random, 2) ? Qt::Key_Up : Qt::Key_Down, maybeShift(random),
                    times(random, far));
         }},
        {4 * travel,
         [](std::mt19937_64& random, KeyScript& script) {
             // Line after line to its end or start, as when reading along.
             const Qt::Key line = below(random, 2) ? Qt::Key_Up : Qt::Key_Down;
             const Qt::Key end = below(random, 2) ? Qt::Key_Home : Qt::Key_End;
             // Each round is two steps, so 3 to 25 rounds make 6 to 50 steps. The side was drawn
             // before the loop and stays the same for the walk.
             for (qsizetype count = between(random, 3, 25); count > 0; --count) {
                 addKey(script, line);
                 addKey(script, end);
             }
         }},
        {5,
         [control](std::mt19937_64& random, KeyScript& script) {
             addKey(script, below(random, 2) ? Qt::Key_Left : Qt::Key_Right, control | maybeShift(random),
                    between(random, 1, 5));
         }},
        {5 * travel,
         [](std::mt19937_64& random, KeyScript& script) {
             addKey(script, below(random, 2) ? Qt::Key_Home : Qt::Key_End, maybeShift(random));
         }},
        {2 * travel,
         [control](std::mt19937_64& random, KeyScript& script) {
             addKey(script, below(random, 2) ? Qt::Key_Home : Qt::Key_End, control | maybeShift(random));
         }},
        {2 * travel,
         [control](std::mt19937_64& random, KeyScript& script) {
             // To an end of the text and a few lines back in, where paragraphs meet.
             const bool toEnd = below(random, 2);
             addKey(script, toEnd ? Qt::Key_End : Qt::Key_Home, control);
             // Shift is drawn anew for each part, so a selection begun here may be dropped by a
             // plain Home or End after it.
             addKey(script, toEnd ? Qt::Key_Up : Qt::Key_Down, maybeShift(random), between(random, 1, 4));
             if (below(random, 2))
                 addKey(script, below(random, 2) ? Qt::Key_Home : Qt::Key_End, maybeShift(random));
         }},
        {2,
         [](std::mt19937_64& random, KeyScript& script) {
             addKey(script, below(random, 2) ? Qt::Key_PageUp : Qt::Key_PageDown, maybeShift(random));
         }},
        {4,
         [](std::mt19937_64& random, KeyScript& script) {
             // From a line's start (a short paragraph's start) over a break or two, and
             // what replaces or removes a selection there.
             addKey(script, Qt::Key_Home);
             // In a line of 5 characters that ends its paragraph, 12 presses of Shift+Right take
             // the 5, the break and 6 characters of the next paragraph.
             if (below(random, 2))
                 addKey(script, Qt::Key_Down, Qt::ShiftModifier, between(random, 1, 3));
             else
                 addKey(script, Qt::Key_Right, Qt::ShiftModifier, between(random, 1, 12));
             // Delete has two of the six draws, the other endings one each.
             switch (below(random, 6)) {
             case 0:
             case 1:
                 addKey(script, Qt::Key_Delete);
                 break;
             case 2:
                 addKey(script, Qt::Key_Backspace);
                 break;
             case 3:
                 script.append(KeyStep::type(typedCharacters()[below(random, typedCharacters().size())]));
                 break;
             case 4:
                 addKey(script, Qt::Key_X, Qt::ControlModifier);
                 break;
             default:
                 addKey(script, Qt::Key_Return);
                 break;
             }
         }},
        {4,
         [control](std::mt19937_64& random, KeyScript& script) {
             const Qt::Key keys[] = {Qt::Key_B, Qt::Key_B, Qt::Key_I, Qt::Key_I, Qt::Key_U};
             addKey(script, keys[below(random, 5)], control);
         }},
        {2, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_X, control); }},
        {3, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_C, control); }},
        {3, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_V, control); }},
        {3, [control](std::mt19937_64& random,
                      KeyScript& script) { addKey(script, Qt::Key_Z, control, between(random, 1, 3)); }},
        {2,
         [control](std::mt19937_64& random, KeyScript& script) {
             addKey(script, Qt::Key_Z, control | Qt::ShiftModifier, between(random, 1, 2));
         }},
        {1, [control](std::mt19937_64&, KeyScript& script) { addKey(script, Qt::Key_A, control); }},
        {slowCopy ? 0 : 2, [](std::mt19937_64& random,
                              KeyScript& script) { script.append(KeyStep::pause(below(random, 4) == 0)); }},
        {2,
         [](std::mt19937_64& random, KeyScript& script) {
             // The draw ignores the current device, so the step may name the one already shown.
             script.append(KeyStep::onDevice(allEditorDevices()[below(random, allEditorDevices().size())]));
         }},
        {1, [](std::mt19937_64&, KeyScript& script) { script.append(KeyStep::save()); }},
    };
}

} // namespace

KeyScript KeyScriptGenerator::randomScript(std::mt19937_64& random, qsizetype steps,
                                           qsizetype longestParagraph)
{
    const QList<Choice> all = choices(longestParagraph);
    int total = 0;
    for (const Choice& choice : all)
        total += choice.weight;
    KeyScript script;
    while (script.size() < steps) {
        // The draw is below the total, so the walk always ends on an entry. With the first weights
        // 22 and 4, a draw of 21 gives typing, and 24 leaves 2, then -2, which gives Return.
        int pick = int(below(random, total));
        for (const Choice& choice : all) {
            pick -= choice.weight;
            if (pick < 0) {
                choice.add(random, script);
                break;
            }
        }
    }
    // Now and then one rest in a very long text, where the inspector waits longest.
    if (longestParagraph > 12000 && below(random, 2) == 0)
        script.insert(below(random, script.size() + 1), KeyStep::pause());
    // The last entry may overshoot and the rest adds one more, so the cut brings a positive
    // `steps` to exactly that length, even in the middle of a run.
    return script.mid(0, std::max(steps, qsizetype(1)));
}

DifferentialCase KeyScriptGenerator::randomCase(quint64 seed)
{
    std::mt19937_64 random(seed);
    DifferentialCase testCase;
    testCase.text = StartingText::random(random);
    qsizetype longest = 0;
    // "\r\n" comes first so that the pair counts as one break. U+2028 is not among the breaks, so
    // lines parted by it count as one paragraph.
    static const QRegularExpression paragraphBreak(QStringLiteral("\r\n|[\n\r\u2029]"));
    for (const QString& paragraph : testCase.text.content.split(paragraphBreak))
        longest = std::max(longest, paragraph.size());
    testCase.click = QPointF(double(below(random, 900)), double(below(random, 400)));
    // Fewer steps where every edit lays a long paragraph out again.
    const qsizetype steps = longest > 12000  ? between(random, 25, 60)
                            : longest > 4000 ? between(random, 40, 100)
                                             : between(random, 50, 140);
    // The step count uses the same limits, 4000 and 12000, as the choice of steps, so both change
    // at the same paragraph lengths.
    testCase.steps = randomScript(random, steps, longest);
    return testCase;
}

} // namespace tovalen::test
