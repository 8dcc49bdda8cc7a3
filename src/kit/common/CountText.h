#pragma once

#include <QString>

namespace tovalen {

// A count and its noun, singular for exactly one: "1 image", "2 images", "0 images".
QString countText(qint64 count, const QString& singular, const QString& plural);

} // namespace tovalen
