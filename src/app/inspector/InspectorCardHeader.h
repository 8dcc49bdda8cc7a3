#pragma once

#include <QAbstractButton>

namespace tovalen {

// A card's header row: chevron, title and the empty space after it, all one flat
// button, so a click anywhere on the row toggles the card.
class InspectorCardHeader : public QAbstractButton
{
    Q_OBJECT
public:
    explicit InspectorCardHeader(const QString& title, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_expanded = false;
};

} // namespace tovalen
