#pragma once

#include "preview/WebPreviewModule.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QWebEngineView;

namespace tovalen {

class PreviewPage;
class WebPreviewEngine;

// Shows a rendered page as a browser would, with scripts off and without ever
// navigating away: links to the site's pages are reported, web and mail links open
// in the user's own programs, everything else is ignored. The web engine behind it
// (its module, its libraries and its helper processes) starts only when the preview
// is first used, since most windows never show it.
class WebPreview : public QWidget
{
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& pageFileName)>;
    // Opens web and mail addresses outside; replaceable so tests need no browser.
    using OpenOutside = std::function<void(const QUrl&)>;

    explicit WebPreview(QWidget* parent = nullptr);
    // With the web-engine module loaded from `module` rather than from its usual place.
    explicit WebPreview(WebPreviewModule module, QWidget* parent = nullptr);
    ~WebPreview() override;

    // Starts the web engine once, without holding the window: a shown preview first
    // paints its place, then the engine's libraries load on a thread of their own, then
    // its parts are made one a turn of the event loop, and the page given meanwhile
    // loads last; setHtml starts it as well. When the engine's module cannot be
    // loaded, the preview says so instead, once.
    void start();
    bool isStarting() const { return m_stage != Stage::NotStarted && !isStarted() && !isUnavailable(); }
    bool isStarted() const { return m_stage == Stage::Started; }
    bool isUnavailable() const { return m_stage == Stage::Unavailable; }
    // Empty unless the web engine could not be started.
    QString unavailableText() const;
    // Reloads only when the text differs, so scrolling survives unrelated redraws.
    void setHtml(const QString& html);
    // Kept until the view exists when set before the preview is first used.
    void setZoomFactor(double factor);
    void setNavigate(Navigate navigate);
    void setOpenOutside(OpenOutside openOutside);

    // None until the preview is started.
    QWebEngineView* view() const;
    PreviewPage* page() const;
    int loadCount() const { return m_loadCount; }

Q_SIGNALS:
    void pageLoaded(bool ok);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Stage { NotStarted, AwaitingPaint, LoadingModule, MakingEngine, Started, Unavailable };

    void loadModule();
    void takeNextStartStep();
    void makeEngine();
    void loadWaitingHtml();
    void showLinkClicked(const QUrl& address);
    void sayUnavailable();

    Stage m_stage = Stage::NotStarted;
    WebPreviewModule m_module;
    std::unique_ptr<WebPreviewEngine> m_engine;
    QLabel* m_unavailable = nullptr;
    Navigate m_navigate;
    OpenOutside m_openOutside;
    double m_zoomFactor = 1;
    QString m_html;
    // m_html waits for the engine to start.
    bool m_htmlWaiting = false;
    bool m_loaded = false;
    int m_loadCount = 0;
};

} // namespace tovalen
