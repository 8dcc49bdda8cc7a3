#pragma once

#include <QStringList>

class QMimeData;

namespace tovalen {

// The text items of a drop: each address of a file list (a file manager's drag)
// and the plain text, each one item. Internal drags carry exactly one: a token.
QStringList dropTextItems(const QMimeData& data);

} // namespace tovalen
