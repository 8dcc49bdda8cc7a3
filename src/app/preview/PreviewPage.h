#pragma once

#include <QWebEnginePage>
#include <functional>

namespace tovalen {

// The preview's page: allows only loads that are not link clicks and hands every
// clicked address (including target="_blank" ones) to a callback.
class PreviewPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using LinkClicked = std::function<void(const QUrl&)>;

    PreviewPage(QWebEngineProfile* profile, LinkClicked linkClicked, QObject* parent = nullptr);

    // Public so that tests can put a click in front of the page without a mouse.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    LinkClicked m_linkClicked;
};

} // namespace tovalen
