#pragma once

#include <QString>

namespace tovalen {

// The status texts that end a publish run. A description may come from a program
// and run over several lines; it is joined so that each sentence ends once and no
// line starts with the full stop meant for the description.
namespace PublishRunText {

// The description as the middle of a status text: without trailing white space,
// and ending with a full stop unless it ends a sentence already.
QString asSentence(const QString& description);

// The text of a run that failed; `cancelled` when the failure was a cancellation,
// whose description is then not shown.
QString failure(bool startedUploading, bool cancelled, const QString& description);

} // namespace PublishRunText

} // namespace tovalen
