#include "publish/TransferEnvironment.h"

namespace tovalen::TransferEnvironment {

const QStringList& variableNames()
{
    // The authority: curl reads CURL_CA_BUNDLE, and OpenSSL's SSL_CERT_FILE and
    // SSL_CERT_DIR, only in capitals. Proxies: curl looks up "<scheme>_proxy" in
    // small letters, then in capitals (only http_proxy has no capital form, and no
    // transfer here is http), then all_proxy and ALL_PROXY; no_proxy and NO_PROXY
    // exempt hosts. Our addresses are ftp:// (FTP, explicit FTPS) and ftps://
    // (implicit FTPS), so ftps_proxy belongs here as much as ftp_proxy does.
    static const QStringList names{
        QStringLiteral("CURL_CA_BUNDLE"), QStringLiteral("SSL_CERT_FILE"), QStringLiteral("SSL_CERT_DIR"),
        QStringLiteral("ALL_PROXY"),      QStringLiteral("all_proxy"),     QStringLiteral("ftp_proxy"),
        QStringLiteral("FTP_PROXY"),      QStringLiteral("ftps_proxy"),    QStringLiteral("FTPS_PROXY"),
        QStringLiteral("https_proxy"),    QStringLiteral("HTTPS_PROXY"),   QStringLiteral("NO_PROXY"),
        QStringLiteral("no_proxy"),
    };
    return names;
}

QStringList userSettings(const QProcessEnvironment& from)
{
    QStringList settings;
    for (const QString& name : variableNames())
        if (from.contains(name))
            settings << name + u'=' + from.value(name);
    return settings;
}

} // namespace tovalen::TransferEnvironment
