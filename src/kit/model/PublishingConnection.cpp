/*
 * Picks a new connection's port from its protocol: 21, 990 or, for any other text, 22.
 */
#include "model/PublishingConnection.h"

namespace tovalen {

PublishingConnection::PublishingConnection(const QString& protocol) : protocolName(protocol)
{
    if (protocol == u"ftp" || protocol == u"ftps")
        port = 21;
    else if (protocol == u"ftps-implicit")
        port = 990;
    else
        port = 22;
}

} // namespace tovalen
