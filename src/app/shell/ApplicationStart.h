#pragma once

namespace tovalen {

// What must happen before the QApplication exists: the OpenGL context that the
// preview's web engine shares. The application and the widget tests both call it.
void prepareBeforeApplicationObject();

} // namespace tovalen
