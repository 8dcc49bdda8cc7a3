#pragma once

#include "common/Error.h"
#include "model/json/JsonPath.h"

namespace tovalen {

// A value that JSON cannot hold: a number that is NaN or infinite. Writing stops
// before any byte is produced, so a document on disk is never replaced by a
// damaged one.
class JsonEncodingError : public Error
{
public:
    enum Code
    {
        InvalidValue = 1
    };

    static inline const QString domainName = QStringLiteral("Tovalen.JSON");

    explicit JsonEncodingError(QString path = QString())
        : Error(domainName, InvalidValue,
                QStringLiteral("The website couldn’t be saved because %1 is not a finite number.")
                    .arg(JsonPath::describe(path))),
          m_path(std::move(path))
    {}

    const QString& path() const { return m_path; }

    JsonEncodingError underKey(QStringView key) const
    {
        return JsonEncodingError(JsonPath::underKey(key, m_path));
    }
    JsonEncodingError atIndex(qsizetype index) const
    {
        return JsonEncodingError(JsonPath::atIndex(index, m_path));
    }

private:
    QString m_path;
};

} // namespace tovalen
