/*
 * Keeps a set of push buttons in step with the site's navigation and fills the band behind them.
 * sync() compares the pages, the current page and the look with what was last shown, touches the
 * buttons that differ and marks the layout stale; setWidth() then positions the buttons and works
 * out the height, so it has to follow sync() before height() is read. Links are addressed by
 * index: m_pageLinks, m_linkedPlaces, m_linkPages and the front of m_links run parallel. m_links
 * may be longer, because surplus buttons are hidden and kept for reuse.
 */
#include "canvas/NavigationBandItem.h"

#include "canvas/CanvasFont.h"
#include "canvas/CanvasSymbols.h"
#include "canvas/LayoutAlignment.h"
#include "canvas/NavigationWrapLayout.h"
#include "editor/EditorView.h"
#include "widgets/ModelColor.h"

#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace tovalen {

NavigationBandItem::NavigationBandItem(EditorView& view, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view)
{
    m_menuButton = makeButton(nullptr);
    m_menuProxy = new QGraphicsProxyWidget(this);
    m_menuProxy->setWidget(m_menuButton);
    m_menuButton->setText(QStringLiteral("Menu"));
    m_menuButton->setToolTip(QStringLiteral("Open or close page navigation"));
    // The click changes the state alone; the band follows when sync() is next called with the new
    // `menuOpen`.
    connect(m_menuButton, &QPushButton::clicked, this,
            [this] { m_view.state().setPhoneMenuOpen(!m_view.state().phoneMenuOpen()); });
    // The links are children of one embedded widget: a widget embedded on its own is a
    // window of the window system, and a navigation can list thousands of pages.
    m_linkBar = new QWidget;
    // Only the links draw; the band's background shows between them.
    QPalette palette = m_linkBar->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    m_linkBar->setPalette(palette);
    m_linkBarProxy = new QGraphicsProxyWidget(this);
    m_linkBarProxy->setWidget(m_linkBar);
}

QPushButton* NavigationBandItem::makeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A link wider than the bar is narrowed to it.
    button->setMinimumSize(1, 1);
    // Enter acts like Space, as on the site's own links.
    button->setAutoDefault(true);
    return button;
}

// Reads m_color, so showLook() has to run before this for a new colour to reach the button.
void NavigationBandItem::styleButton(QPushButton& button, bool bold) const
{
    QFont font = CanvasFont::make(QStringLiteral("system"), linkTextSize);
    font.setBold(bold);
    const QString sheet = QStringLiteral("QPushButton{border:none;background:transparent;padding:0;color:%1}")
                              .arg(m_color.name());
    // Polishing a button repaints and measures it again: only what changed is set.
    if (button.font() != font)
        button.setFont(font);
    if (button.styleSheet() != sheet)
        button.setStyleSheet(sheet);
}

NavigationBandItem::Look NavigationBandItem::Look::of(const Website& site, bool phone, bool menuOpen)
{
    const SharedSiteContent shared = site.shared();
    Look look;
    look.style = shared.navigationAppearance();
    look.contentWidth = site.effectiveContentWidth();
    // Without the menu showsLinks() is true whatever `menuOpen` says; with it, the links show only
    // while the menu is open.
    look.showsMenu = phone && shared.collapsiblePhoneMenu == true;
    look.menuOpen = menuOpen;
    return look;
}

bool NavigationBandItem::linkedAlike(const Page& first, const Page& second)
{
    // The title of a page outside the navigation is in no link: renaming it leaves the links.
    return first.id == second.id && first.isInNavigation() == second.isInNavigation() &&
           (!first.isInNavigation() || first.title == second.title);
}

// Titles are written only after the loop has accepted every changed place. A place that forces a
// rebuild also empties `renamed`, whose indexes belonged to the old list; the rebuilt links carry
// the new titles already.
bool NavigationBandItem::updatePageLinks(const PageList& pages, QList<qsizetype>& renamed)
{
    const std::optional<QList<qsizetype>> changed = m_linkedPages.changesTo(pages);
    if (!changed) {
        makePageLinks(pages);
        return true;
    }
    // A page that differs where it stood but kept its identifier and its link differs in
    // its title alone; any other change makes the links again.
    for (const qsizetype place : *changed) {
        // m_linkedPlaces is filled in page order and so is sorted, as the binary search needs.
        // With pages 0, 2 and 5 linked, place 2 gives link 1; place 3 lands on the entry 5, fails
        // the equality test and forces a rebuild. The end test has to come first, since `link` is
        // then out of range.
        const auto found = std::lower_bound(m_linkedPlaces.cbegin(), m_linkedPlaces.cend(), place);
        const qsizetype link = found - m_linkedPlaces.cbegin();
        const Page& page = pages[place];
        if (found == m_linkedPlaces.cend() || *found != place || m_pageLinks[link].page != page.id ||
            !page.isInNavigation()) {
            makePageLinks(pages);
            renamed.clear();
            return true;
        }
        renamed.append(link);
    }
    for (const qsizetype link : std::as_const(renamed))
        m_pageLinks[link].title = pages[m_linkedPlaces[link]].title;
    return false;
}

void NavigationBandItem::makePageLinks(const PageList& pages)
{
    m_pageLinks.clear();
    m_linkedPlaces.clear();
    m_linksOfPage.clear();
    for (qsizetype place = 0; place < pages.size(); ++place) {
        const Page& page = pages[place];
        if (!page.isInNavigation())
            continue;
        // The list's size before the append is the new link's index, so the insert has to come
        // first. The multi-hash keeps both links when two pages share an identifier.
        m_linksOfPage.insert(page.id, m_pageLinks.size());
        m_pageLinks.append({page.id, page.title});
        m_linkedPlaces.append(place);
    }
}

QList<qsizetype> NavigationBandItem::linksTo(const std::optional<QUuid>& pageID) const
{
    if (!pageID)
        return {};
    QList<qsizetype> links = m_linksOfPage.values(*pageID);
    // The hash gives no ascending order. sync() compares this list with the last one element by
    // element, and showLink() searches it by halves; both need it sorted.
    std::sort(links.begin(), links.end());
    return links;
}

void NavigationBandItem::sync(const Website& site, const std::optional<QUuid>& pageID, bool phone,
                              bool menuOpen)
{
    QList<qsizetype> renamed;
    const bool remade = updatePageLinks(site.pages, renamed);
    const QList<qsizetype> current = linksTo(pageID);
    Look look = Look::of(site, phone, menuOpen);
    // m_look is empty before the first sync, so the first call counts as a changed look and styles
    // everything.
    const bool lookChanged = look != m_look;
    if (!remade && renamed.isEmpty() && current == m_currentLinks && !lookChanged)
        return;
    // The new list has to be in place before showLink() runs, which reads it to choose bold. The
    // old one is kept because its links must lose their bold: moving from link 1 to link 3
    // restyles just those two.
    const QList<qsizetype> wasCurrent = std::exchange(m_currentLinks, current);
    if (lookChanged) {
        // The order matters: showMenu() dereferences m_look and draws with the m_color that
        // showLook() has just set.
        showLook(look);
        m_look = std::move(look);
        showMenu();
    }
    // The look sets every link's colour and whether they show at all.
    if (remade || lookChanged) {
        showLinks();
    } else {
        for (const qsizetype link : std::as_const(renamed))
            showLink(link);
        for (const qsizetype link : wasCurrent)
            showLink(link);
        for (const qsizetype link : current)
            showLink(link);
    }
    // Titles, bold and the menu can change the buttons' sizes at an unchanged band width, so the
    // next setWidth() must not return early.
    m_needsLayout = true;
}

void NavigationBandItem::showLook(const Look& look)
{
    m_alignment = look.style.effectiveAlignment();
    m_color = ModelColor::fromHex(look.style.color);
    const QColor background = ModelColor::fromHex(look.style.background);
    // The background is all the band paints itself, so only its change calls for a repaint here;
    // the other values reach the screen through the buttons or the layout.
    if (background != m_background) {
        m_background = background;
        update();
    }
    m_contentWidth = look.contentWidth;
    m_showsMenu = look.showsMenu;
    m_showsLinks = look.showsLinks();
}

void NavigationBandItem::showMenu()
{
    m_menuProxy->setVisible(m_look->showsMenu);
    styleButton(*m_menuButton, false);
    // QIcon has no equality operator. Copies of one icon share their cache key, so comparing keys
    // tells whether the button already shows this symbol.
    const QIcon& icon = menuIcon(m_look->menuOpen);
    if (m_menuButton->icon().cacheKey() != icon.cacheKey())
        m_menuButton->setIcon(icon);
    const QString state = m_look->menuOpen ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
    if (m_menuButton->accessibleDescription() != state)
        m_menuButton->setAccessibleDescription(state);
}

const QIcon& NavigationBandItem::menuIcon(bool open)
{
    // Both symbols are drawn together when the colour changes. The null test covers the first
    // call, when m_color may equal the unset m_iconColor.
    if (m_color != m_iconColor || m_openIcon.isNull()) {
        m_iconColor = m_color;
        m_openIcon = CanvasSymbols::chevronUp(m_color);
        m_closedIcon = CanvasSymbols::threeLines(m_color);
    }
    return open ? m_openIcon : m_closedIcon;
}

void NavigationBandItem::showLinks()
{
    // Buttons are added up to the largest number of links so far and then reused, so fewer pages
    // only hide some of them.
    while (m_links.size() < m_pageLinks.size()) {
        QPushButton* link = makeButton(m_linkBar);
        const qsizetype index = m_links.size();
        // Captures the index, not the page: the button may stand for another page after a later
        // sync, and m_linkPages is looked up at the time of the click.
        connect(link, &QPushButton::clicked, this, [this, index] {
            if (index >= m_linkPages.size())
                return;
            m_view.state().setPageID(m_linkPages[index]);
            m_view.state().setPhoneMenuOpen(false);
        });
        m_links.append(link);
    }
    m_linkBarProxy->setVisible(m_showsLinks && !m_pageLinks.isEmpty());
    m_linkPages.clear();
    for (qsizetype index = 0; index < m_links.size(); ++index) {
        const bool used = index < m_pageLinks.size();
        m_links[index]->setVisible(used);
        if (!used)
            continue;
        m_linkPages.append(m_pageLinks[index].page);
        showLink(index);
    }
}

void NavigationBandItem::showLink(qsizetype index)
{
    QPushButton& link = *m_links[index];
    // A button reads "&" as the mark of a keyboard shortcut; a title shows as written.
    const QString text = QString(m_pageLinks[index].title).replace(u'&', QStringLiteral("&&"));
    if (link.text() != text)
        link.setText(text);
    styleButton(link, std::binary_search(m_currentLinks.cbegin(), m_currentLinks.cend(), index));
}

void NavigationBandItem::setWidth(double width)
{
    // m_size holds the width of the last layout, so a repeated call without a sync that changed
    // something costs nothing.
    if (!m_needsLayout && width == m_size.width())
        return;
    m_needsLayout = false;
    // With a width of 1300 and a content width of 1100, the inner width is 1100 - 48 = 1052 and
    // `left` is 124. A band narrower than its two paddings gets an inner width of 0, not a
    // negative one.
    const double innerWidth = std::max(std::min(width, m_contentWidth) - 2 * bandPadding, 0.0);
    const double left = (width - innerWidth) / 2;
    const double share = LayoutAlignment::leadingShare(m_alignment);
    double y = bandPadding;
    if (m_showsMenu) {
        const double menuWidth = m_menuButton->sizeHint().width();
        // The line box is 25.6 high and the row 17.6, so the overhang is 4: the button starts 4
        // above its row and ends 4 below it, while `y` advances by the row alone.
        const double overhang = (linkLineHeight - linkRowHeight) / 2;
        m_menuProxy->setGeometry(
            QRectF(left + (innerWidth - menuWidth) * share, y - overhang, menuWidth, linkLineHeight));
        y += linkRowHeight;
    }
    // Counts the links in use; m_links would include the hidden spare buttons.
    const qsizetype linkCount = m_linkPages.size();
    if (m_showsLinks && linkCount > 0) {
        if (m_showsMenu)
            y += menuSpacing;
        const NavigationWrapLayout layout{m_alignment, linkGap};
        const NavigationWrapLayout::Measure measure{
            [this](qsizetype index) { return double(m_links[index]->sizeHint().width()); },
            [](qsizetype, double) { return linkRowHeight; }};
        const double layoutWidth = NavigationWrapLayout::layoutWidth(innerWidth);
        const QList<QRectF> frames = layout.frames(layoutWidth, linkCount, measure);
        y += placeLinks(frames, QPointF(left, y));
    }
    // Whole pixels, as the browser snaps the band's edge: the page below starts on a
    // pixel row instead of blending its first row with the band.
    const QSizeF size(width, std::round(y + bandPadding));
    // boundingRect() answers from m_size, so the scene has to be told before the size changes. One
    // row of links without the menu gives 24 + 17.6 + 24 = 65.6, rounded to 66.
    if (size != m_size) {
        prepareGeometryChange();
        m_size = size;
    }
}

double NavigationBandItem::placeLinks(const QList<QRectF>& frames, QPointF origin)
{
    // Each link is as tall as its line box, which reaches past its row by the overhang.
    const double overhang = (linkLineHeight - linkRowHeight) / 2;
    QRect links;
    double bottom = 0;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        // The frame grows downwards by twice the overhang and the whole bar is moved up by one
        // overhang below, which splits the extra evenly above and below the row. Widget geometry
        // takes whole pixels, hence the rounding.
        const QRect frame = frames[index].adjusted(0, 0, 0, 2 * overhang).toRect();
        m_links[index]->setGeometry(frame);
        links |= frame;
        bottom = std::max(bottom, frames[index].bottom());
    }
    // The bar runs from its own origin to the links' far edges, so the space before aligned links
    // counts: links from x 100 that are 200 wide need a bar 300 wide.
    m_linkBarProxy->setGeometry(
        QRectF(origin - QPointF(0, overhang), QSizeF(links.x() + links.width(), links.y() + links.height())));
    // The bottom of the last row without the overhang, which setWidth() adds to its `y`.
    return bottom;
}

QRectF NavigationBandItem::linkFrame(const QPushButton& link) const
{
    // The button's geometry is relative to the link bar; the bar's proxy is a child of the band,
    // so its parent coordinates are the band's.
    return m_linkBarProxy->mapRectToParent(QRectF(link.geometry()));
}

QRectF NavigationBandItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void NavigationBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), m_background);
}

} // namespace tovalen
