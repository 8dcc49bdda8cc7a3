#pragma once

#include <QObject>
#include <QString>

namespace tovalen {

// The nine remembered inspector switches: whether every group stays open, and
// which groups are expanded. Stored in the user's settings and shared by every
// window through one object, so a change in one window shows in all at once.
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
};

} // namespace tovalen
