#include "model/json/JsonText.h"

#include "common/ByteBuffer.h"

#include <QCborValue>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

namespace tovalen {

namespace {

char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// The writers below put their bytes at `out` and return where the next ones go; the
// caller has made room for the longest form.

char* writeEscape(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigit(unit >> 12 & 0xf);
    *out++ = hexDigit(unit >> 8 & 0xf);
    *out++ = hexDigit(unit >> 4 & 0xf);
    *out++ = hexDigit(unit & 0xf);
    return out;
}

char* writeAscii(char* out, char16_t unit)
{
    if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
        *out++ = char(unit);
        return out;
    }
    char escaped;
    switch (unit) {
    case u'"':
        escaped = '"';
        break;
    case u'\\':
        escaped = '\\';
        break;
    case u'\b':
        escaped = 'b';
        break;
    case u'\f':
        escaped = 'f';
        break;
    case u'\n':
        escaped = 'n';
        break;
    case u'\r':
        escaped = 'r';
        break;
    case u'\t':
        escaped = 't';
        break;
    default:
        return writeEscape(out, unit);
    }
    *out++ = '\\';
    *out++ = escaped;
    return out;
}

char* writeUtf8(char* out, char32_t code)
{
    if (code < 0x800) {
        *out++ = char(0xc0 | code >> 6);
    } else if (code < 0x10000) {
        *out++ = char(0xe0 | code >> 12);
        *out++ = char(0x80 | (code >> 6 & 0x3f));
    } else {
        *out++ = char(0xf0 | code >> 18);
        *out++ = char(0x80 | (code >> 12 & 0x3f));
        *out++ = char(0x80 | (code >> 6 & 0x3f));
    }
    *out++ = char(0x80 | (code & 0x3f));
    return out;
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
    // No unit takes more than an escape's six bytes (a pair of surrogates takes four),
    // so room is made once for the whole string rather than at every byte.
    const qsizetype most = 6 * text.size() + 2;
    if (m_size + most > m_bytes.size())
        grow(most);
    char* const begin = m_data + m_size;
    char* out = begin;
    *out++ = '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t first = *unit++;
        if (first < 0x80) {
            out = writeAscii(out, first);
        } else if (!QChar::isSurrogate(first)) {
            out = writeUtf8(out, first);
        } else if (QChar::isHighSurrogate(first) && unit != end && QChar::isLowSurrogate(*unit)) {
            out = writeUtf8(out, QChar::surrogateToUcs4(first, *unit));
            ++unit;
        } else {
            out = writeEscape(out, first);
        }
    }
    *out++ = '"';
    m_size += out - begin;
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

void JsonText::reserve(qsizetype total)
{
    if (total <= m_bytes.size())
        return;
    try {
        reallocate(total);
    } catch (const std::bad_alloc&) {
        // A guess too large for the memory: the buffer stays as it was.
    }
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
