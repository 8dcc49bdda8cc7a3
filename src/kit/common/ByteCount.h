#pragma once

#include <QString>
#include <QtGlobal>

namespace tovalen {

// A byte count for people, in decimal units with at most one decimal: "0 bytes",
// "1 byte", "999 bytes", "1 KB", "2.4 MB". Independent of the process locale.
QString byteCountText(qint64 bytes);

} // namespace tovalen
