#pragma once

namespace tovalen {

// What must happen before the QApplication exists: the shared OpenGL context and
// the preview's URL scheme. The application and the widget tests both call it.
void prepareBeforeApplicationObject();

} // namespace tovalen
