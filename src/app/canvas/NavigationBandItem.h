#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QList>
#include <QUuid>

class QGraphicsProxyWidget;
class QPushButton;

namespace tovalen {

class EditorView;
class Website;

// The site's navigation at the top of every page: one link per page in the
// navigation, wrapped into rows, and on phones with a collapsible menu the menu
// button that shows and hides them. Links and the button are real buttons, so
// they take the focus, act on Enter and Space and carry accessible names.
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

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPushButton* addButton(QGraphicsProxyWidget*& proxy);
    void styleButton(QPushButton& button, bool bold) const;

    EditorView& m_view;
    QPushButton* m_menuButton = nullptr;
    QGraphicsProxyWidget* m_menuProxy = nullptr;
    QList<QPushButton*> m_links;
    QList<QGraphicsProxyWidget*> m_linkProxies;
    QList<QUuid> m_linkPages;
    QString m_alignment;
    QColor m_color;
    QColor m_background;
    double m_contentWidth = 1100;
    bool m_showsMenu = false;
    bool m_showsLinks = true;
    QSizeF m_size;
};

} // namespace tovalen
