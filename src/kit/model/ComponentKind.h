#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovalen {

// The seven kinds of content, in the order the editor offers them.
enum class ComponentKind
{
    Heading,
    Text,
    Image,
    Button,
    Divider,
    Spacer,
    Table
};

const QList<ComponentKind>& allComponentKinds();

// The stored text: "heading", "text", "image", "button", "divider", "spacer", "table".
QString componentKindText(ComponentKind kind);

// Only the seven stored texts, letter case included, give a kind.
std::optional<ComponentKind> componentKindFromText(const QString& text);

} // namespace tovalen
