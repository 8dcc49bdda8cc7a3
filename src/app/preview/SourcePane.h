#pragma once

#include "model/Website.h"
#include "preview/SourceColouring.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;

namespace tovalen {

class HighlightedSource;

// The code an export writes for the current page, read-only and coloured: the
// page's HTML file or the site's stylesheet, with a choice between the two, the
// file's name, a Copy button and a button that hides the pane.
class SourcePane : public QWidget
{
    Q_OBJECT
public:
    explicit SourcePane(QWidget* parent = nullptr);

    // Shows the code of `page` within `site`, generated afresh.
    void setContent(const Website& site, const Page& page);
    // Called by the hide button; the owner hides the pane.
    void setClose(std::function<void()> close) { m_close = std::move(close); }

    SourceLanguage language() const { return m_language; }
    void setLanguage(SourceLanguage language);

    // The code as an export writes it, for the current language.
    QString generatedSource() const;
    // Puts exactly the generated code on the clipboard, replacing what was there.
    void copy() const;

    QString fileLabel() const;
    QString copyToolTip() const;
    QAbstractButton* htmlButton() const;
    QAbstractButton* cssButton() const;
    QPushButton* copyButton() const { return m_copy; }
    QToolButton* hideButton() const { return m_hide; }
    HighlightedSource* source() const { return m_source; }

private:
    QWidget* makeHeader();
    void refresh();

    Website m_site;
    Page m_page;
    SourceLanguage m_language = SourceLanguage::HTML;
    std::function<void()> m_close;

    QAbstractButton* m_htmlButton = nullptr;
    QAbstractButton* m_cssButton = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_copy = nullptr;
    QToolButton* m_hide = nullptr;
    HighlightedSource* m_source = nullptr;
};

} // namespace tovalen
