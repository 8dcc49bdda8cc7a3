#pragma once

namespace tovalen {

// What must happen before the QApplication exists: asking for the OpenGL context that
// the preview's web engine shares (made only when the engine first loads). The
// application and the widget tests both call it.
void prepareBeforeApplicationObject();

} // namespace tovalen
