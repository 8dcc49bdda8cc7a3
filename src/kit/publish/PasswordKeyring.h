#pragma once

#include <QString>
#include <functional>

namespace tovalen {

// The keyring calls of the publishing sheets, replaceable in tests. Each call may
// throw the keyring's failure (an Error). The default is the system keyring.
struct PasswordKeyring
{
    std::function<QString(const QString& account)> password;
    std::function<void(const QString& account, const QString& password)> save;
    std::function<void(const QString& account)> remove;

    static PasswordKeyring system();
};

} // namespace tovalen
