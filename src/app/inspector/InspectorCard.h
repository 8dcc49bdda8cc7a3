#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tovalen {

class InspectorCardHeader;

// One collapsible inspector group drawn as a rounded card. The card does not open
// or close itself: a header click asks, and whoever owns the group's expansion
// answers with setExpanded.
class InspectorCard : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorCard(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setExpanded(bool expanded);
    bool isExpanded() const;
    // Where the group puts its rows, 10 px apart.
    QVBoxLayout* contentLayout() const { return m_contentLayout; }
    InspectorCardHeader* header() const { return m_header; }
    // The card's painted outline inside the widget.
    QRectF cardRect() const;

Q_SIGNALS:
    void toggleRequested(bool expand);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InspectorCardHeader* m_header = nullptr;
    // The divider under the header, shown with the content.
    QWidget* m_dividerRow = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

} // namespace tovalen
