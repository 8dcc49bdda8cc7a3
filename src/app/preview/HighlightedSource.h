#pragma once

#include "preview/SourceColouring.h"

#include <QPlainTextEdit>

namespace tovalen {

class SourceHighlighter;

// Read-only, coloured, never wrapping code view. Replacing the text keeps the
// reader's scroll position and selection, clamped to the new text.
class HighlightedSource : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit HighlightedSource(QWidget* parent = nullptr);

    void setSource(const QString& source, SourceLanguage language);
    const QString& source() const { return m_source; }

private:
    QString m_source;
    SourceLanguage m_language = SourceLanguage::HTML;
    SourceHighlighter* m_highlighter = nullptr;
};

} // namespace tovalen
