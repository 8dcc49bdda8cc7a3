#include "document/SaveDiagnosticReport.h"

#include "document/FileNode.h"
#include "document/PackageReadLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovalen {

namespace {

QJsonObject textMap(const SaveDiagnosticHistory::Event& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

QByteArray SaveDiagnosticReport::build(const Inputs& inputs)
{
    // Every file the document reads is hashed here, the pictures among them, which the
    // document itself only streams into their copies: the report compares digests.
    // A report looks and writes nothing: what stopped saves left is settled by opens.
    const FileNodePtr disk = FileNode::readAsItIs(inputs.location, PackageReadLimits::forPath);
    QJsonArray events;
    for (const SaveDiagnosticHistory::Event& event : inputs.events)
        events.append(textMap(event));

    // No cloud storage here: a file is never a cloud item and has no cloud versions.
    const QJsonObject report{
        {QStringLiteral("appBuild"), inputs.appBuild.isEmpty() ? QStringLiteral("unknown") : inputs.appBuild},
        {QStringLiteral("system"), inputs.system},
        {QStringLiteral("captured"), SaveDiagnosticHistory::dateText(inputs.captured)},
        {QStringLiteral("frameworkModificationDateBeforeRead"), inputs.frameworkDate},
        {QStringLiteral("iCloudItem"), false},
        {QStringLiteral("unresolvedCloudVersions"), false},
        {QStringLiteral("disk"), textMap(SaveDiagnosticHistory::summary(*disk))},
        {QStringLiteral("events"), events},
        {QStringLiteral("note"), note},
    };
    // QJsonObject keeps its keys sorted, so the text is sorted at every level.
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

} // namespace tovalen
