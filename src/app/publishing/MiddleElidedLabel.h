#pragma once

#include <QLabel>

namespace tovalen {

// One line of plain text that never widens its sheet: a value longer than the
// width (a 200-character host or folder) loses its middle to "…", so that both
// ends stay readable, and the whole text is its tool tip.
class MiddleElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace tovalen
