#pragma once

class QByteArray;
class QWebEngineView;
class QWidget;

namespace tovalen {

class PreviewPage;

// The half of the preview that needs the web engine. It is built into a module of
// its own and loaded when the preview is first shown, so that a window that never
// shows the preview never maps or relocates the engine's libraries.
class WebPreviewEngine
{
public:
    virtual ~WebPreviewEngine() = default;

    // Makes the next of its parts (the profile, the page, the view), one a call, and
    // says whether any is left. The preview makes one a turn of the event loop, so that
    // the window answers its events between them: each costs tens of milliseconds on
    // the first start. Nothing else may be called before every part is made.
    virtual bool makeNextPart() = 0;

    // The widget that shows the page, made a child of the preview.
    virtual QWidget* widget() const = 0;
    // For programs that link the web engine themselves, such as tests; null until made.
    virtual QWebEngineView* view() const = 0;
    virtual PreviewPage* page() const = 0;

    virtual void load(const QByteArray& html) = 0;
    virtual void setZoomFactor(double factor) = 0;
};

} // namespace tovalen
