#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVarLengthArray>

#include <cstring>

namespace tovalen {

// The bytes of a document being written in QJsonDocument's indented form: four
// spaces a level, "key": value, a line per member or element, UTF-8 with the same
// escapes and the same numbers. JsonWriter fills it record by record.
class JsonText
{
public:
    // One member of an object: its key and where its line (with the ",\n" that ends
    // it) lies in the text.
    struct Member
    {
        QStringView key;
        qsizetype begin;
        qsizetype end;
    };
    using Members = QVarLengthArray<Member, 32>;

    // `workers`: how many threads may write the long lists of records in this text (0:
    // as many as there are idle processors).
    explicit JsonText(int workers = 1) : m_workers(workers) {}

    int workers() const { return m_workers; }

    qsizetype size() const { return m_size; }
    // Room for `total` bytes in all, so that a text whose length is known about is
    // written into one buffer, not copied into ever larger ones as it grows. Only
    // advice: room that cannot be had now is left to be found as the text grows.
    void reserve(qsizetype total);
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        m_bytes.squeeze();
        m_size = 0;
        m_data = nullptr;
        return std::move(m_bytes);
    }

    void append(char c) { *room(1) = c; }
    void append(const char* text) { append(text, qsizetype(std::strlen(text))); }
    void append(const char* text, qsizetype length) { std::memcpy(room(length), text, size_t(length)); }
    void appendIndent(int level)
    {
        const qsizetype length = 4 * qsizetype(level);
        std::memset(room(length), ' ', size_t(length));
    }
    void appendKey(int level, QStringView key);
    void appendString(QStringView text);
    // A text of printable ASCII without quotes or backslashes (Base64), as it stands.
    void appendAsciiString(const QByteArray& text)
    {
        append('"');
        append(text.constData(), text.size());
        append('"');
    }
    void appendInteger(qint64 value);
    // A finite number as QJsonValue holds it: an integral value that a 64-bit integer
    // holds exactly is written as that integer (so -0 as 0), anything else in the
    // shortest form that reads back to the same double.
    void appendDouble(double value);
    // Ends a member or element line.
    void endItem() { append(",\n", 2); }
    // After the last element of an array: its line ends without a comma.
    void endLastItem();
    // Puts an object's member lines in key order, as QJsonObject keeps its keys, and
    // ends the last one without a comma.
    void sortMembers(Members& members);

private:
    // Where the next `length` bytes go; the text grows by them.
    char* room(qsizetype length)
    {
        if (m_size + length > m_bytes.size())
            grow(length);
        char* at = m_data + m_size;
        m_size += length;
        return at;
    }
    void grow(qsizetype length);
    void reallocate(qsizetype capacity);

    int m_workers;
    // Written bytes are the first m_size of m_bytes, reached through m_data.
    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    // Scratch space for sorting members, kept to spare an allocation per object.
    QByteArray m_lines;
};

} // namespace tovalen
