#pragma once

#include "editor/EditorColorTarget.h"

#include <QAbstractButton>

namespace tovalen {

class EditorState;

// A colour setting in a group: a swatch, its title and its colour text. Clicking it
// only makes its colour the one the Site Colors card edits; it writes nothing.
class ColorWell : public QAbstractButton
{
    Q_OBJECT
public:
    ColorWell(EditorState& state, EditorColorTarget target, const QString& title, QWidget* parent = nullptr);

    void setColor(const QString& hex);
    const QString& color() const { return m_color; }
    EditorColorTarget target() const { return m_target; }
    bool isChosen() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorState& m_state;
    EditorColorTarget m_target;
    QString m_color;
};

} // namespace tovalen
