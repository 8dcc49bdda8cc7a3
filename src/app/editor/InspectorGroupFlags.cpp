/*
 * Keeps a set of on/off switches in memory, backed by QSettings. value() fills a flag's slot on
 * first use, and setValue() compares through value() before it updates slot and settings and emits
 * the signal.
 */
#include "editor/InspectorGroupFlags.h"

#include <QSettings>

namespace tovalen {

namespace {

// These names are part of the stored keys: changing one would make the user's saved value
// unreachable and bring back the default.
QString inspectorFlagName(InspectorGroupFlags::Flag flag)
{
    using Flag = InspectorGroupFlags::Flag;
    switch (flag) {
    case Flag::KeepInspectorGroupsOpen:
        return QStringLiteral("keepInspectorGroupsOpen");
    case Flag::PageInspectorExpanded:
        return QStringLiteral("pageInspectorExpanded");
    case Flag::SiteInspectorExpanded:
        return QStringLiteral("siteInspectorExpanded");
    case Flag::DesignInspectorExpanded:
        return QStringLiteral("designInspectorExpanded");
    case Flag::SharedInspectorExpanded:
        return QStringLiteral("sharedInspectorExpanded");
    case Flag::IconInspectorExpanded:
        return QStringLiteral("iconInspectorExpanded");
    case Flag::NavigationInspectorExpanded:
        return QStringLiteral("navigationInspectorExpanded");
    case Flag::SectionInspectorExpanded:
        return QStringLiteral("sectionInspectorExpanded");
    case Flag::ComponentInspectorExpanded:
        return QStringLiteral("componentInspectorExpanded");
    }
    return {};
}

} // namespace

InspectorGroupFlags::InspectorGroupFlags(QObject* parent) : QObject(parent) {}

QString InspectorGroupFlags::settingsKey(Flag flag)
{
    return QStringLiteral("Tovalen.inspector.") + inspectorFlagName(flag);
}

bool InspectorGroupFlags::defaultValue(Flag flag)
{
    return flag != Flag::KeepInspectorGroupsOpen;
}

bool InspectorGroupFlags::value(Flag flag) const
{
    // The flag's number is its slot. The array is sized by the last enumerator, so a flag added
    // after that one needs the size adjusted.
    std::optional<bool>& kept = m_values[std::size_t(flag)];
    if (!kept)
        kept = QSettings().value(settingsKey(flag), defaultValue(flag)).toBool();
    return *kept;
}

void InspectorGroupFlags::setValue(Flag flag, bool value)
{
    // A flag never stored compares with its default, so setting PageInspectorExpanded to true on
    // empty settings writes nothing and emits nothing.
    if (this->value(flag) == value)
        return;
    m_values[std::size_t(flag)] = value;
    QSettings().setValue(settingsKey(flag), value);
    Q_EMIT changed(flag, value);
}

} // namespace tovalen
