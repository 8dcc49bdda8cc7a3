#pragma once

#include "common/Error.h"
#include "model/json/JsonPath.h"

namespace tovalen {

// A document that is not well-formed JSON or whose values do not fit the records.
// Kept apart from FileError: a bad format version is a corrupt file, a wrong value
// is a decoding failure, and callers may tell the two apart.
class JsonDecodingError : public Error
{
public:
    enum Code
    {
        // Malformed JSON, or a text that is not a UUID, Base64 or a known choice.
        DataCorrupted = 1,
        KeyNotFound = 2,
        ValueNotFound = 3,
        TypeMismatch = 4,
    };

    static inline const QString domainName = QStringLiteral("Tovalen.JSON");

    // `expected` completes "… is not …" for type mismatches and corrupted data.
    JsonDecodingError(Code code, QString expected = QString(), QString path = QString())
        : Error(domainName, code, describe(code, expected, path)), m_expected(std::move(expected)),
          m_path(std::move(path))
    {}

    Code decodingCode() const { return Code(code()); }
    const QString& path() const { return m_path; }

    // The same failure as seen from the object or array that holds the value.
    JsonDecodingError underKey(QStringView key) const
    {
        return JsonDecodingError(decodingCode(), m_expected, JsonPath::underKey(key, m_path));
    }
    JsonDecodingError atIndex(qsizetype index) const
    {
        return JsonDecodingError(decodingCode(), m_expected, JsonPath::atIndex(index, m_path));
    }

private:
    static QString describe(Code code, const QString& expected, const QString& path)
    {
        const QString place = JsonPath::describe(path);
        switch (code) {
        case KeyNotFound:
            return QStringLiteral("The data couldn’t be read because %1 is missing.").arg(place);
        case ValueNotFound:
            return QStringLiteral("The data couldn’t be read because %1 is null.").arg(place);
        case TypeMismatch:
        case DataCorrupted:
            break;
        }
        return QStringLiteral("The data couldn’t be read because %1 is not %2.").arg(place, expected);
    }

    QString m_expected;
    QString m_path;
};

} // namespace tovalen
