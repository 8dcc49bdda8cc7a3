#include "model/json/JsonText.h"

#include "common/ByteBuffer.h"

#include <QCborValue>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tovalen {

namespace {

char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendEscape(JsonText& bytes, char16_t unit)
{
    const char escape[] = {'\\',
                           'u',
                           hexDigit(unit >> 12 & 0xf),
                           hexDigit(unit >> 8 & 0xf),
                           hexDigit(unit >> 4 & 0xf),
                           hexDigit(unit & 0xf)};
    bytes.append(escape, sizeof escape);
}

void appendAscii(JsonText& bytes, char16_t unit)
{
    if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
        bytes.append(char(unit));
        return;
    }
    switch (unit) {
    case u'"':
        bytes.append("\\\"", 2);
        return;
    case u'\\':
        bytes.append("\\\\", 2);
        return;
    case u'\b':
        bytes.append("\\b", 2);
        return;
    case u'\f':
        bytes.append("\\f", 2);
        return;
    case u'\n':
        bytes.append("\\n", 2);
        return;
    case u'\r':
        bytes.append("\\r", 2);
        return;
    case u'\t':
        bytes.append("\\t", 2);
        return;
    default:
        appendEscape(bytes, unit);
    }
}

void appendUtf8(JsonText& bytes, char32_t code)
{
    char encoded[4];
    int length = 0;
    if (code < 0x800) {
        encoded[length++] = char(0xc0 | code >> 6);
    } else if (code < 0x10000) {
        encoded[length++] = char(0xe0 | code >> 12);
        encoded[length++] = char(0x80 | (code >> 6 & 0x3f));
    } else {
        encoded[length++] = char(0xf0 | code >> 18);
        encoded[length++] = char(0x80 | (code >> 12 & 0x3f));
        encoded[length++] = char(0x80 | (code >> 6 & 0x3f));
    }
    encoded[length++] = char(0x80 | (code & 0x3f));
    bytes.append(encoded, length);
}

} // namespace

void JsonText::appendKey(int level, QStringView key)
{
    appendIndent(level);
    appendString(key);
    append(": ", 2);
}

// A surrogate without its partner cannot be UTF-8 and is written as an escape.
void JsonText::appendString(QStringView text)
{
    append('"');
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t first = *unit++;
        if (first < 0x80) {
            appendAscii(*this, first);
        } else if (!QChar::isSurrogate(first)) {
            appendUtf8(*this, first);
        } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendUtf8(*this, QChar::surrogateToUcs4(first, *unit));
            ++unit;
        } else {
            appendEscape(*this, first);
        }
    }
    append('"');
}

void JsonText::appendInteger(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(digits, result.ptr - digits);
}

void JsonText::appendDouble(double value)
{
    // QJsonValue decides which doubles it keeps as integers.
    const QCborValue stored = QCborValue::fromJsonValue(QJsonValue(value));
    if (stored.isInteger())
        appendInteger(stored.toInteger());
    else {
        const QByteArray number = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        append(number.constData(), number.size());
    }
}

void JsonText::endLastItem()
{
    m_size -= 2;
    append('\n');
}

void JsonText::grow(qsizetype length)
{
    reallocate(std::max<qsizetype>(2 * m_bytes.size(), std::max<qsizetype>(m_size + length, 4096)));
}

void JsonText::reallocate(qsizetype capacity)
{
    // A large document is written into fresh memory, which costs a trap into the kernel
    // at the first touch of each page: a new buffer advised to take huge pages before
    // anything is written into it costs far fewer of them than a grown one.
    QByteArray grown = ByteBuffer::withRoomFor(capacity);
    grown.resize(capacity);
    // Before the first write there is no buffer at all, and memcpy takes no null source.
    if (m_size > 0)
        std::memcpy(grown.data(), m_data, size_t(m_size));
    m_bytes = std::move(grown);
    m_data = m_bytes.data();
}

void JsonText::sortMembers(Members& members)
{
    if (members.isEmpty())
        return;
    const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
    if (!std::is_sorted(members.begin(), members.end(), byKey)) {
        const qsizetype begin = members.first().begin;
        if (m_lines.capacity() < m_size - begin)
            m_lines = ByteBuffer::withRoomFor(m_size - begin);
        m_lines.resize(m_size - begin);
        std::memcpy(m_lines.data(), m_data + begin, size_t(m_lines.size()));
        m_size = begin;
        std::stable_sort(members.begin(), members.end(), byKey);
        for (const Member& member : members)
            append(m_lines.constData() + (member.begin - begin), member.end - member.begin);
    }
    endLastItem();
}

} // namespace tovalen
