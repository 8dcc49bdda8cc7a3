/*
 * Gives each window's state a random drag scope of its own.
 */
#include "editor/EditorState.h"

#include "common/UuidText.h"

namespace tovalen {

EditorState::EditorState(QObject* parent) : QObject(parent), m_dragScope(uuidText(QUuid::createUuid())) {}

} // namespace tovalen
