#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace tovalen {

// The nine remembered inspector switches: whether every group stays open, and
// which groups are expanded. Stored in the user's settings and shared by every
// window through one object, so a change in one window shows in all at once. Each
// value is read from the settings once and then kept here: the inspector asks for
// them on every refresh, and every write goes through this object.
class InspectorGroupFlags : public QObject
{
    Q_OBJECT
public:
    enum class Flag
    {
        KeepInspectorGroupsOpen,
        PageInspectorExpanded,
        SiteInspectorExpanded,
        DesignInspectorExpanded,
        SharedInspectorExpanded,
        IconInspectorExpanded,
        NavigationInspectorExpanded,
        SectionInspectorExpanded,
        ComponentInspectorExpanded
    };
    Q_ENUM(Flag)

    explicit InspectorGroupFlags(QObject* parent = nullptr);

    // "Tovalen.inspector." followed by the flag's name, e.g. "Tovalen.inspector.pageInspectorExpanded".
    static QString settingsKey(Flag flag);
    // False for keeping groups open, true for each group.
    static bool defaultValue(Flag flag);

    bool value(Flag flag) const;
    // Stores the value; `changed` follows only when it differs from what was stored.
    void setValue(Flag flag, bool value);

Q_SIGNALS:
    void changed(tovalen::InspectorGroupFlags::Flag flag, bool value);

private:
    static constexpr std::size_t flagCount = std::size_t(Flag::ComponentInspectorExpanded) + 1;
    mutable std::array<std::optional<bool>, flagCount> m_values;
};

} // namespace tovalen
