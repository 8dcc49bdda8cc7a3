#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace tovalen {

// The editor window's detail column. It hosts the inspector widget, and a press
// anywhere inside it first calls `endCanvasTextEditing`, which ends in-place text
// editing on the canvas when a canvas text editor has the focus.
class InspectorColumn : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorColumn(std::function<void()> endCanvasTextEditing, QWidget* parent = nullptr);

    // Shows `inspector` as the column's content; the column owns it.
    void setInspector(QWidget* inspector);
    QWidget* inspector() const { return m_inspector; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_endCanvasTextEditing;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_inspector = nullptr;
};

} // namespace tovalen
