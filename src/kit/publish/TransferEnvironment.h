#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace tovalen {

// The part of the user's environment that the transfer programs get: the standard
// variables that name a certificate authority or a proxy, so that a company's or a
// self-made authority and a required proxy work as they do for curl on the command
// line. Nothing else of the environment passes, and never a password.
namespace TransferEnvironment {

// The names, in both spellings where curl reads both.
const QStringList& variableNames();

// "NAME=value" for each of those variables that `from` sets.
QStringList userSettings(const QProcessEnvironment& from);

} // namespace TransferEnvironment

} // namespace tovalen
