#pragma once

#include <QWidget>

namespace tovalen {

// The thin rule between blocks of an inspector card.
class InspectorDivider : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorDivider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {0, 13}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovalen
