#pragma once

#include "window/CanvasColumn.h"

#include <QSet>
#include <QUuid>

namespace tovalen::bench {

// A canvas that draws nothing, so a benchmark measures the other columns.
class QuietCanvas : public CanvasColumn
{
public:
    using CanvasColumn::CanvasColumn;
    void setIssueComponentIDs(const QSet<QUuid>& ids) override { m_ids = ids; }
    TextFormattingTarget* textFormattingTarget() const override { return nullptr; }
    void resignTextEditing() override {}

private:
    QSet<QUuid> m_ids;
};

} // namespace tovalen::bench
