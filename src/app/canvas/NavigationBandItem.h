#pragma once

#include "model/PagesSeen.h"
#include "model/SharedTextStyle.h"

#include <QColor>
#include <QGraphicsObject>
#include <QIcon>
#include <QList>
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
// touches its buttons only when the navigation it shows changed: a keystroke
// elsewhere repaints none of them.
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
    // The navigation as the band shows it, taken from the website and the state.
    struct Shown
    {
        struct Link
        {
            QUuid page;
            QString title;
            bool current = false;
            bool operator==(const Link&) const = default;
        };
        QList<Link> links;
        SharedTextStyle style;
        double contentWidth = 1100;
        bool showsMenu = false;
        bool menuOpen = false;

        // `pageLinks`: a link for each page in the navigation, none of them current.
        static Shown of(const Website& site, QList<Link> pageLinks, const std::optional<QUuid>& pageID,
                        bool phone, bool menuOpen);
        bool showsLinks() const { return !showsMenu || menuOpen; }
        bool operator==(const Shown&) const = default;
    };

    // The pages' links, made again only when a page's identifier or place in the
    // navigation, or the title of a page in it, changes: typing into a page of a big site
    // reads the page list's changed chunk alone.
    const QList<Shown::Link>& pageLinks(const PageList& pages);
    static bool linkedAlike(const Page& first, const Page& second);
    QPushButton* makeButton(QWidget* parent);
    // Places the links at `frames` of the layout starting at `origin`; the height they take.
    double placeLinks(const QList<QRectF>& frames, QPointF origin);
    void styleButton(QPushButton& button, bool bold) const;
    void showMenu(const Shown& shown);
    void showLinks(const Shown& shown);
    const QIcon& menuIcon(bool open);

    EditorView& m_view;
    QPushButton* m_menuButton = nullptr;
    QGraphicsProxyWidget* m_menuProxy = nullptr;
    QWidget* m_linkBar = nullptr;
    QGraphicsProxyWidget* m_linkBarProxy = nullptr;
    QList<QPushButton*> m_links;
    QList<QUuid> m_linkPages;
    std::optional<Shown> m_shown;
    PagesSeen m_linkedPages{linkedAlike};
    QList<Shown::Link> m_pageLinks;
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
