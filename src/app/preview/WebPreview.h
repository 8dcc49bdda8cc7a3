#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QWebEngineView;
class QWebEngineProfile;

namespace tovalen {

class PreviewSchemeHandler;
class PreviewPage;

// Shows a rendered page as a browser would, with scripts off and without ever
// navigating away: links to the site's pages are reported, web and mail links open
// in the user's own programs, everything else is ignored. The web engine behind it
// (and its helper processes) starts only when the preview is first used, since
// most windows never show it.
class WebPreview : public QWidget
{
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& pageFileName)>;
    // Opens web and mail addresses outside; replaceable so tests need no browser.
    using OpenOutside = std::function<void(const QUrl&)>;

    explicit WebPreview(QWidget* parent = nullptr);
    ~WebPreview() override;

    // Starts the web engine's view and page once; setHtml starts them as well.
    void start();
    bool isStarted() const { return m_view != nullptr; }
    // Reloads only when the text differs, so scrolling survives unrelated redraws.
    void setHtml(const QString& html);
    // Kept until the view exists when set before the preview is first used.
    void setZoomFactor(double factor);
    void setNavigate(Navigate navigate);
    void setOpenOutside(OpenOutside openOutside);

    // None until the preview is started.
    QWebEngineView* view() const { return m_view; }
    PreviewPage* page() const { return m_page; }
    int loadCount() const { return m_loadCount; }

Q_SIGNALS:
    void pageLoaded(bool ok);

private:
    QWebEngineProfile* m_profile = nullptr;
    PreviewSchemeHandler* m_handler = nullptr;
    PreviewPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    Navigate m_navigate;
    OpenOutside m_openOutside;
    double m_zoomFactor = 1;
    QString m_html;
    bool m_loaded = false;
    int m_loadCount = 0;
};

} // namespace tovalen
