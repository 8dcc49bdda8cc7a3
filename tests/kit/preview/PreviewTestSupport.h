#pragma once

// A raw TCP client and waiting helpers for the preview server tests: the server is
// checked byte for byte, so no HTTP library stands in between.
#include "WaitUntil.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <arpa/inet.h>
#include <chrono>
#include <exception>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovalen::test {

// The result of one open(): the address or the error.
struct Opened
{
    QUrl address;
    std::exception_ptr error;
};

class OpenResult
{
public:
    auto completion()
    {
        return [promise = m_promise](const QUrl& address, std::exception_ptr error) {
            promise->set_value(Opened{address, error});
        };
    }
    Opened get()
    {
        auto future = m_promise->get_future();
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            throw std::runtime_error("the preview server never called back");
        return future.get();
    }

private:
    std::shared_ptr<std::promise<Opened>> m_promise = std::make_shared<std::promise<Opened>>();
};

// One blocking connection to 127.0.0.1.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval timeout{30, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_socket); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }

    bool send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    void finishSending() { ::shutdown(m_socket, SHUT_WR); }

    // True once bytes have arrived; they stay unread.
    bool hasBytesWaiting() const
    {
        char byte = 0;
        return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
    }

    // Everything until the server closes; `closed` is false when the wait timed out.
    QByteArray receiveAll(bool* closed = nullptr)
    {
        QByteArray received;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (n > 0) {
                received.append(buffer, n);
                continue;
            }
            if (closed)
                *closed = n == 0 || errno == ECONNRESET;
            return received;
        }
    }

private:
    int m_socket = -1;
    bool m_connected = false;
};

inline QByteArray exchange(quint16 port, const QByteArray& request)
{
    RawClient client(port);
    if (!client.connected() || !client.send(request))
        return QByteArray("no connection");
    return client.receiveAll();
}

} // namespace tovalen::test
