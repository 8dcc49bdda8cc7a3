#pragma once

#include <QMap>
#include <QString>

namespace tovalen {

// A destination's publish history: relative path to the digest of the copy last
// uploaded to that path from this computer.
using PublishHistoryMap = QMap<QString, QString>;

} // namespace tovalen
