#pragma once

#include "preview/SourceColouring.h"

#include <QPlainTextEdit>

namespace tovalen {

class SourceHighlighter;

// Read-only, coloured, never wrapping code view. Replacing the text keeps the
// reader's scroll position and selection, clamped to the new text. Colours and
// copied selections follow the source itself, whose "\r\n" the view shows as one
// line break.
class HighlightedSource : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit HighlightedSource(QWidget* parent = nullptr);

    void setSource(const QString& source, SourceLanguage language);
    const QString& source() const { return m_source; }

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    void recordSourceStarts();
    // The source position of a position in the document.
    qsizetype sourcePosition(qsizetype documentPosition) const;

    QString m_source;
    SourceLanguage m_language = SourceLanguage::HTML;
    SourceHighlighter* m_highlighter = nullptr;
};

} // namespace tovalen
