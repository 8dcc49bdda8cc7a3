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
// in the user's own programs, everything else is ignored.
class WebPreview : public QWidget
{
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& pageFileName)>;
    // Opens web and mail addresses outside; replaceable so tests need no browser.
    using OpenOutside = std::function<void(const QUrl&)>;

    explicit WebPreview(QWidget* parent = nullptr);
    ~WebPreview() override;

    // Reloads only when the text differs, so scrolling survives unrelated redraws.
    void setHtml(const QString& html);
    void setNavigate(Navigate navigate);
    void setOpenOutside(OpenOutside openOutside);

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
    QString m_html;
    bool m_loaded = false;
    int m_loadCount = 0;
};

} // namespace tovalen
