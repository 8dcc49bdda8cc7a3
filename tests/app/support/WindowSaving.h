#pragma once

#include "window/DocumentWindow.h"

#include <QTest>
#include <memory>
#include <optional>

namespace tovalen::test {

// Runs Save (or Save As) of `window` and waits for its answer, which comes through
// the event loop once the package is written off the window's thread. None when no
// answer came within the bound.
inline std::optional<bool> saveAndWait(DocumentWindow& window,
                                       void (DocumentWindow::*save)(DocumentWindow::Done) = &DocumentWindow::save)
{
    const auto saved = std::make_shared<std::optional<bool>>();
    (window.*save)([saved](bool ok) { *saved = ok; });
    if (!QTest::qWaitFor([&] { return saved->has_value(); }, 60000))
        return std::nullopt;
    return *saved;
}

} // namespace tovalen::test
