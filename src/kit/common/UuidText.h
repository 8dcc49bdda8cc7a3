#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

// The stored form of an identifier: 36 characters, hyphenated, upper-case.
QString uuidText(const QUuid& uuid);

// Only the 36-character hyphenated form, in either letter case. QUuid::fromString
// alone is too lenient: it also takes braces and fills in what it cannot read.
std::optional<QUuid> uuidFromText(QStringView text);

} // namespace tovalen
