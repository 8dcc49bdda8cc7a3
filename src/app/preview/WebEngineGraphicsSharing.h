#pragma once

namespace tovalen {

// The web engine draws its pages in an OpenGL context of its own and hands them to the
// window's, which works only when both share one application-wide context, asked for
// before the application object exists. Made then, that context loads the OpenGL
// driver (on X11 with a software renderer of several megabytes) at every start,
// although no window draws with OpenGL until the engine is loaded. So the sharing is
// asked for at the start, and the context is made empty then and only created when the
// engine is about to load.
namespace WebEngineGraphicsSharing {

// Before the application object exists.
void askBeforeApplicationObject();
// Before the web engine's libraries are loaded, which check for the context. Creates
// the context once; does nothing for a context that someone else made.
void prepareForEngine();

} // namespace WebEngineGraphicsSharing

} // namespace tovalen
