#pragma once

#include <QString>

class QWidget;

namespace tovalen {

// The panel a sheet shows in place of an empty list: a large symbol, a title and,
// when given, a description in the secondary colour, centred.
QWidget* makeEditorEmptyState(const QString& iconName, const QString& title, const QString& description = {});

} // namespace tovalen
