#include "canvas/StyledTextBridge.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "common/Error.h"
#include "model/json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tovalen {

namespace {

// The rendered site's line-height, a multiple of the font size.
constexpr double styledTextLineHeight = 1.6;

// The stored characters of the breaks on either side of a block, kept only when
// one of them is not a plain "\n". The break in front of a block is what the text
// reads back; the one after it is a copy of the next block's, the record of that
// break that survives a removal starting at the next block's start (Qt then drops
// the next block with its user data and gives the break's place to a later block).
class StoredBlockBreaks : public QTextBlockUserData
{
public:
    StoredBlockBreaks(QString leading, QString following)
        : leading(std::move(leading)), following(std::move(following))
    {}

    const QString leading;
    const QString following;
};

const QString& plainBreak()
{
    static const QString lineFeed = QStringLiteral("\n");
    return lineFeed;
}

const StoredBlockBreaks* storedBreaks(const QTextBlock& block)
{
    return dynamic_cast<const StoredBlockBreaks*>(block.userData());
}

// The stored characters of the break in front of a block other than the first.
QString leadingBlockBreak(const QTextBlock& block)
{
    const StoredBlockBreaks* stored = storedBreaks(block);
    return stored ? stored->leading : plainBreak();
}

QString followingBlockBreak(const QTextBlock& block)
{
    const StoredBlockBreaks* stored = storedBreaks(block);
    return stored ? stored->following : plainBreak();
}

void storeBlockBreaks(QTextBlock block, const QString& leading, const QString& following)
{
    if (leadingBlockBreak(block) == leading && followingBlockBreak(block) == following)
        return;
    const bool plain = leading == plainBreak() && following == plainBreak();
    block.setUserData(plain ? nullptr : new StoredBlockBreaks(leading, following));
}

// The break in front of `block` is `characters`, and the block before it knows.
void storeLeadingBreak(QTextBlock block, const QString& characters)
{
    storeBlockBreaks(block, characters, followingBlockBreak(block));
    if (const QTextBlock before = block.previous(); before.isValid())
        storeBlockBreaks(before, leadingBlockBreak(before), characters);
}

// After an edit between `from` and `to`: the break in front of the edit's first
// block lies before the edit and is the one the block before it remembers; blocks
// the edit opened keep the breaks they were opened with; each block's copy of the
// break after it is made anew up to the first block after the edit.
void mendBreaksAround(const QTextDocument& document, int from, int to)
{
    const int last = document.characterCount() - 1;
    QTextBlock block = document.findBlock(std::clamp(from, 0, last));
    const QTextBlock end = document.findBlock(std::clamp(to, 0, last));
    const QTextBlock before = block.previous();
    storeBlockBreaks(block, before.isValid() ? followingBlockBreak(before) : plainBreak(),
                     followingBlockBreak(block));
    for (; block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        storeBlockBreaks(block, leadingBlockBreak(block),
                         next.isValid() ? leadingBlockBreak(next) : plainBreak());
        if (block == end)
            break;
    }
}

// The length of the block break that starts at `index`, 0 when none does.
qsizetype blockBreakLengthAt(const QString& text, qsizetype index)
{
    const char16_t unit = text.at(index).unicode();
    if (unit == u'\r')
        return index + 1 < text.size() && text.at(index + 1) == u'\n' ? 2 : 1;
    const bool breaks =
        unit == u'\n' || unit == QChar::ParagraphSeparator || unit == 0xFDD0 || unit == 0xFDD1;
    return breaks ? 1 : 0;
}

qsizetype nextBlockBreak(const QString& text, qsizetype from, qsizetype end)
{
    for (qsizetype index = from; index < end; ++index) {
        if (blockBreakLengthAt(text, index) > 0)
            return index;
    }
    return end;
}

// Collects read-back text into runs, joining neighbours with equal style bytes. The
// bytes are looked at only where the document's format changes: in a long text of
// many short paragraphs nearly every piece has the same format as the one before.
class StyledTextCollector
{
public:
    explicit StyledTextCollector(const QTextDocument& document) : m_formats(document.allFormats()) {}

    void append(QStringView text, int formatIndex)
    {
        if (text.isEmpty())
            return;
        if (formatIndex != m_openFormatIndex) {
            m_openFormatIndex = formatIndex;
            const QByteArray bytes =
                m_formats.value(formatIndex).property(StyledTextBridge::styleProperty).toByteArray();
            if (bytes != m_openBytes) {
                closeRun();
                m_openBytes = bytes;
                m_openStart = m_content.size();
            }
        }
        m_content += text;
    }

    void finish(Component& component)
    {
        closeRun();
        component.content = m_content;
        component.textRuns = m_runs.isEmpty() ? std::nullopt : std::optional<TextRuns>(m_runs);
    }

private:
    void closeRun()
    {
        const qint64 length = m_content.size() - m_openStart;
        if (length <= 0 || m_openBytes.isEmpty())
            return;
        const std::optional<TextStyle> style = StyledTextBridge::styleFromBytes(m_openBytes);
        if (style && !style->isEmpty())
            m_runs.append(TextRun{m_openStart, length, *style});
    }

    const QList<QTextFormat> m_formats;
    int m_openFormatIndex = -1;
    QString m_content;
    TextRuns m_runs;
    QByteArray m_openBytes;
    qint64 m_openStart = 0;
};

} // namespace

QByteArray StyledTextBridge::styleBytes(const TextStyle& style)
{
    try {
        // QJsonObject keeps its keys sorted, so the bytes depend on the values only.
        return QJsonDocument(style.toJson()).toJson(QJsonDocument::Compact);
    } catch (const Error&) {
        return QByteArray();
    }
}

std::optional<TextStyle> StyledTextBridge::styleFromBytes(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return TextStyle::fromJson(JsonReader(document.object()));
    } catch (const Error&) {
        return std::nullopt;
    }
}

QTextCharFormat StyledTextBridge::charFormat(const Component& component, const TextStyle& style,
                                             const StyledTextLook& look)
{
    const double size =
        component.displayedTextSize(style.fontSize.value_or(look.baseSize), look.viewport, look.desktop);
    QFont font = CanvasFont::make(look.family, size);
    font.setBold(style.bold.value_or(component.kind == ComponentKind::Heading));
    font.setItalic(style.italic.value_or(false));
    const bool linked = style.targetPageID.has_value() || !style.link.value_or(QString()).isEmpty();
    font.setUnderline(style.underline.value_or(linked));
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(ModelColor::fromHex(style.color.value_or(component.color)));
    const QByteArray bytes = styleBytes(style);
    if (!bytes.isEmpty())
        format.setProperty(styleProperty, bytes);
    return format;
}

QTextBlockFormat StyledTextBridge::blockFormat(const Component& component, const StyledTextLook& look)
{
    QTextBlockFormat format;
    format.setAlignment(CanvasText::alignmentOf(component.alignment));
    const double size = component.displayedTextSize(look.baseSize, look.viewport, look.desktop);
    format.setLineHeight(size * styledTextLineHeight, QTextBlockFormat::MinimumHeight);
    return format;
}

void StyledTextBridge::fill(QTextDocument& document, const Component& component, const StyledTextLook& look)
{
    const QTextBlockFormat block = blockFormat(component, look);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(block);
    cursor.block().setUserData(nullptr);
    cursor.setBlockCharFormat(charFormat(component, TextStyle(), look));

    const QString& text = component.content;
    qsizetype position = 0;
    bool firstPiece = true;
    for (const TextRun& segment : component.styledRuns()) {
        const QTextCharFormat format = charFormat(component, segment.style, look);
        if (firstPiece)
            cursor.setBlockCharFormat(format);
        firstPiece = false;
        const qsizetype end = segment.location + segment.length;
        while (position < end) {
            if (const qsizetype breakLength = blockBreakLengthAt(text, position)) {
                cursor.insertBlock(block, format);
                storeLeadingBreak(cursor.block(), text.mid(position, breakLength));
                position += breakLength;
                continue;
            }
            const qsizetype pieceEnd = nextBlockBreak(text, position, end);
            cursor.insertText(text.mid(position, pieceEnd - position), format);
            position = pieceEnd;
        }
    }
    cursor.endEditBlock();
}

void StyledTextBridge::insertPlainText(QTextCursor& cursor, const QString& text)
{
    // One format for the whole text, the one typing at the cursor takes: the preceding
    // character's, or the first character's at the start of a block.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype position = 0;
    while (position < text.size()) {
        if (const qsizetype breakLength = blockBreakLengthAt(text, position)) {
            cursor.insertBlock(cursor.blockFormat(), format);
            storeLeadingBreak(cursor.block(), text.mid(position, breakLength));
            position += breakLength;
            continue;
        }
        const qsizetype pieceEnd = nextBlockBreak(text, position, text.size());
        cursor.insertText(text.mid(position, pieceEnd - position), format);
        position = pieceEnd;
    }
    cursor.endEditBlock();
}

void StyledTextBridge::followEdits(QTextDocument& document)
{
    // The document tells of its edits only once it has a layout.
    document.documentLayout();
    QObject::connect(&document, &QTextDocument::contentsChange, &document,
                     [&document](int position, int, int added) {
                         mendBreaksAround(document, position, position + added);
                     });
}

Component StyledTextBridge::readBack(const QTextDocument& document, Component component)
{
    // One copy of the whole text, read in place: a long text of short paragraphs has
    // tens of thousands of pieces, each of which was copied on its own.
    const QString raw = document.toRawText();
    StyledTextCollector collector(document);
    // Pieces follow each other without gaps: positions are counted, not looked up.
    qsizetype position = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (position > 0)
            collector.append(leadingBlockBreak(block), block.charFormatIndex());
        qsizetype at = position;
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            collector.append(QStringView(raw).mid(at, fragment.length()), fragment.charFormatIndex());
            at += fragment.length();
        }
        position += block.length();
    }
    collector.finish(component);
    return component;
}

std::optional<TextRuns> StyledTextBridge::canonicalRuns(const Component& component)
{
    TextRuns runs;
    QByteArray lastBytes;
    for (const TextRun& segment : component.styledRuns()) {
        const QByteArray bytes = styleBytes(segment.style);
        const bool joins = !runs.isEmpty() && bytes == lastBytes &&
                           runs.last().location + runs.last().length == segment.location;
        lastBytes = bytes;
        if (segment.style.isEmpty() || bytes.isEmpty())
            continue;
        if (joins)
            runs.last().length += segment.length;
        else
            runs.append(segment);
    }
    return runs.isEmpty() ? std::nullopt : std::optional<TextRuns>(runs);
}

qint64 StyledTextBridge::contentOffset(const QTextDocument& document, int position)
{
    qint64 offset = position;
    for (QTextBlock block = document.begin().next(); block.isValid() && block.position() <= position;
         block = block.next())
        offset += leadingBlockBreak(block).size() - 1;
    return offset;
}

int StyledTextBridge::documentPosition(const QTextDocument& document, qint64 offset)
{
    qint64 extra = 0;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        const qint64 breakStart = block.position() - 1 + extra;
        const qint64 breakLength = leadingBlockBreak(block).size();
        if (offset < breakStart + breakLength) {
            if (offset > breakStart)
                return block.position() - 1;
            break;
        }
        extra += breakLength - 1;
    }
    return int(std::clamp<qint64>(offset - extra, 0, document.characterCount() - 1));
}

} // namespace tovalen
