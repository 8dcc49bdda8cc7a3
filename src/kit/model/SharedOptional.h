#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace tovalen {

// An optional value kept outside its owner and shared by the owner's copies until
// one of them changes it; reads and writes look like std::optional's. For a large
// field that few records have (the table of a table component): held inline, it
// would take its full size in every record of a big site, and copying a record
// would copy it too. Equality compares the values.
template <typename T> class SharedOptional
{
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(const T& value) : m_value(std::make_shared<T>(value)) {}
    SharedOptional(T&& value) : m_value(std::make_shared<T>(std::move(value))) {}
    SharedOptional(const std::optional<T>& value) : m_value(value ? std::make_shared<T>(*value) : nullptr) {}
    SharedOptional(std::optional<T>&& value)
        : m_value(value ? std::make_shared<T>(std::move(*value)) : nullptr)
    {}

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const { return *m_value; }
    const T* operator->() const { return m_value.get(); }
    // Writing access: the value is copied first when other records share it.
    T& operator*() { return *detached(); }
    T* operator->() { return detached(); }

    const T& value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    void reset() { m_value.reset(); }
    template <typename... Arguments> T& emplace(Arguments&&... arguments)
    {
        m_value = std::make_shared<T>(std::forward<Arguments>(arguments)...);
        return *m_value;
    }

    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        if (a.m_value == b.m_value)
            return true;
        return a.m_value && b.m_value && *a.m_value == *b.m_value;
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.m_value; }

private:
    T* detached()
    {
        if (m_value && m_value.use_count() > 1)
            m_value = std::make_shared<T>(*m_value);
        return m_value.get();
    }

    std::shared_ptr<T> m_value;
};

} // namespace tovalen
