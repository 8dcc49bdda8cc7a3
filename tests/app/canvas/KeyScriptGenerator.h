#pragma once

#include "CanvasDifferential.h"

#include <random>

namespace tovalen::test {

// Random cases for the differential test, each made from its seed alone.
namespace KeyScriptGenerator {

// A starting text, a click somewhere into its first lines and a script whose length
// suits the text: many steps on small texts, fewer on long ones, whose every edit
// lays a long paragraph out again.
DifferentialCase randomCase(quint64 seed);

// `steps` random steps: typing (é, Han, emoji among them), line and paragraph
// breaks, deleting by character and word, moving and selecting by character, word,
// line, page and document, selections from a line's start over breaks replaced or
// removed, formatting, cut, copy, paste, undo and redo; now and then
// a pause, another device or a save. In a text whose longest paragraph spans
// several screens the caret travels further and walks along the lines' ends; rests
// are rarer in a very long one, where the inspector waits longer to catch up.
KeyScript randomScript(std::mt19937_64& random, qsizetype steps, qsizetype longestParagraph);

} // namespace KeyScriptGenerator

} // namespace tovalen::test
