#pragma once

#include "model/Section.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// One page of the website; links and the editor's selection refer to it by id.
struct Page
{
    std::optional<bool> showInNavigation;
    std::optional<QString> browserTitle;
    std::optional<QString> pageDescription;
    std::optional<QString> exportName;
    QUuid id = QUuid::createUuid();
    QString title;
    QList<Section> sections;

    explicit Page(QString title = QString()) : title(std::move(title)) {}

    // The record's JSON object (keys are the field names; absent fields left out).
    static Page fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool isInNavigation() const { return showInNavigation.value_or(true); }
    // How the editor names the page: its title, or "Untitled Page" while it has none.
    QString shownTitle() const { return title.isEmpty() ? QStringLiteral("Untitled Page") : title; }

    bool operator==(const Page&) const = default;
};

} // namespace tovalen
