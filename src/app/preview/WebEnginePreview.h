/*
 * Holds the web engine's objects for one preview, made one a call by makeNextPart in the order
 * profile with its handler, page, view. load and setZoomFactor use them unchecked, so they may
 * come only after makeNextPart has returned false.
 */
#pragma once

#include "preview/WebPreviewEngineFactory.h"

class QWebEngineProfile;

namespace tovalen {

class PreviewSchemeHandler;

// The preview's page in a QWebEngineView, with a private profile of its own.
class WebEnginePreview : public WebPreviewEngine
{
public:
    WebEnginePreview(WebPreviewEngineSetup setup, QWidget* parent);
    ~WebEnginePreview() override;
    WebEnginePreview(const WebEnginePreview&) = delete;
    WebEnginePreview& operator=(const WebEnginePreview&) = delete;

    bool makeNextPart() override;

    QWidget* widget() const override;
    QWebEngineView* view() const override { return m_view; }
    PreviewPage* page() const override { return m_page; }

    void load(const QByteArray& html) override;
    void setZoomFactor(double factor) override;

private:
    void makeProfile();
    void makePage();
    void makeView();

    // Making the page and the view moves linkClicked and loaded out of it; load still reads the
    // address.
    WebPreviewEngineSetup m_setup;
    QWidget* m_parent = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    PreviewSchemeHandler* m_handler = nullptr;
    PreviewPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
};

} // namespace tovalen
