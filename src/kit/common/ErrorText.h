#pragma once

#include <QString>
#include <exception>

namespace tovalen {

// The user-readable text of a caught failure: an Error's own text, a standard
// exception's message, or a generic text for anything else.
QString errorText(const std::exception_ptr& failure);

} // namespace tovalen
