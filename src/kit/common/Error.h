#pragma once

#include <QString>
#include <stdexcept>

namespace tovalen {

// A failure the user may see: a domain ("com.tovalen.document", "Tovalen.Export", ...),
// a code within that domain and a readable text. Subsystems derive their own kinds
// so that callers can tell them apart by type.
class Error : public std::runtime_error
{
public:
    Error(QString domain, int code, QString text)
        : std::runtime_error(text.toStdString()), m_domain(std::move(domain)), m_code(code),
          m_text(std::move(text))
    {}

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& text() const { return m_text; }

private:
    QString m_domain;
    int m_code;
    QString m_text;
};

} // namespace tovalen
