#pragma once

#include "model/PagesSeen.h"
#include "model/SharedTextStyle.h"

#include <QColor>
#include <QGraphicsObject>
#include <QIcon>
#include <QList>
#include <QMultiHash>
#include <QUuid>

#include <optional>

class QGraphicsProxyWidget;
class QPushButton;
class QWidget;

namespace tovalen {

class EditorView;
class Website;

// The site's navigation at the top of every page: one link per page in the
// navigation, wrapped into rows, and on phones with a collapsible menu the menu
// button that shows and hides them. Links and the button are real buttons, so
// they take the focus, act on Enter and Space and carry accessible names; the links
// share one embedded widget, so that the band's windows of the window system do not
// grow with the site's pages. The band is synced after every change of the site but
// touches only the buttons whose look changed: a keystroke elsewhere repaints none of
// them, and a key in the title of a page in the navigation sets that page's link alone,
// whatever the number of pages and links.
class NavigationBandItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double bandPadding = 24;
    static constexpr double linkGap = 24;
    static constexpr double menuSpacing = 20;
    static constexpr double linkTextSize = 16;
    // The browser's line box around a link (the site's line height, 1.6), whatever face
    // the desktop gives: each link is drawn in one, centred where the browser centres it.
    static constexpr double linkLineHeight = linkTextSize * 1.6;
    // The exported page pads its navigation by 20; the band's larger padding takes that
    // much of the line box, so that the band ends where the browser's does.
    static constexpr double linkRowHeight = linkLineHeight - 2 * (bandPadding - 20);

    NavigationBandItem(EditorView& view, QGraphicsItem* parent);

    void sync(const Website& site, const std::optional<QUuid>& pageID, bool phone, bool menuOpen);
    void setWidth(double width);
    double height() const { return m_size.height(); }

    QPushButton* menuButton() const { return m_menuButton; }
    QList<QPushButton*> links() const { return m_links; }
    // Where `link` sits in the band.
    QRectF linkFrame(const QPushButton& link) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    // A page's link: the page it opens and its title.
    struct Link
    {
        QUuid page;
        QString title;
        bool operator==(const Link&) const = default;
    };
    // How the band shows its links, taken from the website and the state.
    struct Look
    {
        SharedTextStyle style;
        double contentWidth = 1100;
        bool showsMenu = false;
        bool menuOpen = false;

        static Look of(const Website& site, bool phone, bool menuOpen);
        bool showsLinks() const { return !showsMenu || menuOpen; }
        bool operator==(const Look&) const = default;
    };

    // Brings the links in line with `pages`: true when they were made again (a page's
    // identifier or place in the navigation changed); otherwise `renamed` gets the
    // places of the links whose page's title changed, found by reading the page list's
    // changed chunks alone.
    bool updatePageLinks(const PageList& pages, QList<qsizetype>& renamed);
    void makePageLinks(const PageList& pages);
    // The places of the links to page `pageID`, in order.
    QList<qsizetype> linksTo(const std::optional<QUuid>& pageID) const;
    static bool linkedAlike(const Page& first, const Page& second);
    QPushButton* makeButton(QWidget* parent);
    // Places the links at `frames` of the layout starting at `origin`; the height they take.
    double placeLinks(const QList<QRectF>& frames, QPointF origin);
    void styleButton(QPushButton& button, bool bold) const;
    void showLook(const Look& look);
    void showMenu();
    // Every link as the look, the titles and the current page ask.
    void showLinks();
    // The link at `index`: its title and whether it is the current page's.
    void showLink(qsizetype index);
    const QIcon& menuIcon(bool open);

    EditorView& m_view;
    QPushButton* m_menuButton = nullptr;
    QGraphicsProxyWidget* m_menuProxy = nullptr;
    QWidget* m_linkBar = nullptr;
    QGraphicsProxyWidget* m_linkBarProxy = nullptr;
    QList<QPushButton*> m_links;
    // Each shown link's page, by the link's place.
    QList<QUuid> m_linkPages;
    PagesSeen m_linkedPages{linkedAlike};
    // A link for each page in the navigation, with the place of its page in the page
    // list and the links of each page (a page is linked once unless pages share an
    // identifier).
    QList<Link> m_pageLinks;
    QList<qsizetype> m_linkedPlaces;
    QMultiHash<QUuid, qsizetype> m_linksOfPage;
    // The links shown bold, those of the page shown.
    QList<qsizetype> m_currentLinks;
    std::optional<Look> m_look;
    QString m_alignment;
    QColor m_color;
    QColor m_background;
    // The menu's two symbols in the colour they were drawn in.
    QColor m_iconColor;
    QIcon m_openIcon;
    QIcon m_closedIcon;
    double m_contentWidth = 1100;
    bool m_showsMenu = false;
    bool m_showsLinks = true;
    bool m_needsLayout = true;
    QSizeF m_size;
};

} // namespace tovalen
