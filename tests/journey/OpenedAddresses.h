#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace tovalen::test {

// Stands in for the desktop's browser and file manager while it lives: the
// addresses the application asks the desktop to open are collected here instead.
class OpenedAddresses : public QObject
{
    Q_OBJECT
public:
    OpenedAddresses()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedAddresses() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> addresses;

public Q_SLOTS:
    void open(const QUrl& address) { addresses.append(address); }

private:
    static QStringList schemes()
    {
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")};
    }
};

} // namespace tovalen::test
