/*
 * Maps kinds to their stored texts and back. The texts stand only in the switch of
 * componentKindText; the reverse lookup walks the list of kinds and compares, so a new kind has to
 * be added to both.
 */
#include "model/ComponentKind.h"

namespace tovalen {

const QList<ComponentKind>& allComponentKinds()
{
    static const QList<ComponentKind> kinds = {
        ComponentKind::Heading, ComponentKind::Text,   ComponentKind::Image, ComponentKind::Button,
        ComponentKind::Divider, ComponentKind::Spacer, ComponentKind::Table};
    return kinds;
}

QString componentKindText(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Heading:
        return QStringLiteral("heading");
    case ComponentKind::Text:
        return QStringLiteral("text");
    case ComponentKind::Image:
        return QStringLiteral("image");
    case ComponentKind::Button:
        return QStringLiteral("button");
    case ComponentKind::Divider:
        return QStringLiteral("divider");
    case ComponentKind::Spacer:
        return QStringLiteral("spacer");
    case ComponentKind::Table:
        return QStringLiteral("table");
    }
    // Without a default case a compiler can warn about a forgotten enumerator. Getting here with
    // another value is undefined behaviour.
    Q_UNREACHABLE();
}

std::optional<ComponentKind> componentKindFromText(const QString& text)
{
    for (ComponentKind kind : allComponentKinds())
        if (componentKindText(kind) == text)
            return kind;
    return std::nullopt;
}

} // namespace tovalen
