#pragma once

namespace tovalen {

// The web engine, as it starts, asks the application-wide OpenGL context for the X
// server's OpenGL interface (and warns without one), although it composes the
// preview's pages in software (see WebEnginePreviewPlugin). That context must be asked
// for before the application object exists. Made then, it loads the OpenGL driver (on
// X11 with a software renderer of several megabytes) at every start, although nothing
// draws with OpenGL. So the sharing is asked for at the start, and the context is made
// empty then and only created when the engine is about to load.
namespace WebEngineGraphicsSharing {

// Before the application object exists.
void askBeforeApplicationObject();
// Before the web engine makes its first profile, which asks the context for the X
// server's OpenGL interface (its libraries, as they load, only check that the context
// is in place). Creating it loads the OpenGL driver's libraries, tens of megabytes to
// relocate, so it may run on the thread that loads the engine's, as Qt Quick's render
// thread makes its own contexts; the context object stays the main thread's, and
// nothing uses it until the engine starts there. Creates the context once; does
// nothing for a context that someone else made.
void prepareForEngine();

} // namespace WebEngineGraphicsSharing

} // namespace tovalen
