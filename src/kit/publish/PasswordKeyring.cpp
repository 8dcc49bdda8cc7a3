/*
 * Fills the three replaceable calls, in declaration order, with the matching functions of
 * PublishingKeychain.
 */
#include "publish/PasswordKeyring.h"

#include "publish/PublishingKeychain.h"

namespace tovalen {

PasswordKeyring PasswordKeyring::system()
{
    return PasswordKeyring{&PublishingKeychain::password, &PublishingKeychain::savePassword,
                           &PublishingKeychain::removePassword};
}

} // namespace tovalen
