#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// Sets an undo key for the writes made while it lives and clears it again when it
// goes, also when a write throws, so no later write inherits the key.
class EditingKeyScope
{
public:
    using SetKey = std::function<void(std::optional<QString>)>;

    EditingKeyScope(const SetKey& setKey, const QString& key) : m_setKey(setKey) { m_setKey(key); }
    ~EditingKeyScope() { m_setKey(std::nullopt); }

    EditingKeyScope(const EditingKeyScope&) = delete;
    EditingKeyScope& operator=(const EditingKeyScope&) = delete;

private:
    const SetKey& m_setKey;
};

} // namespace tovalen
