/*
 * Builds JSON documents and websites for tests of reading and writing the model. One group starts
 * from a small valid document, changes a single value by path, and reduces the result of decoding
 * it to a short word that a test can compare. The other group fills a Website from helpers that
 * set the fields of styles, tables, components and sections, and collects the asset files that
 * decoding needs besides the JSON. The values are chosen to be hard to write exactly: fractions,
 * extreme numbers, empty containers and characters outside ASCII.
 */
#include "JsonTestDocuments.h"

#include "common/FileError.h"
#include "model/json/JsonDecodingError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tovalen::testing {

namespace {

// Rebuilds the nodes along the path and returns the new root; the input stays as it was. Each
// level takes the first step off its own copy of the path, and an empty path means the node itself
// is replaced. For {"pages", "0", "title"} it descends through an object, an array and an object,
// then puts the changed children back on the way up.
QJsonValue replaced(const QJsonValue& node, QStringList path, const QJsonValue& value)
{
    if (path.isEmpty())
        return value;
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // The index must exist already, since QJsonArray::replace does not extend the array.
        const qsizetype index = head.toLongLong();
        array.replace(index, replaced(array.at(index), path, value));
        return array;
    }
    // A node that is missing or not an object becomes an empty object here, so absent keys along
    // the path are created.
    QJsonObject object = node.toObject();
    const QJsonValue child = replaced(object.value(head), path, value);
    // An undefined child can only come from the end of the path, because the levels above return
    // an array or an object.
    if (child.isUndefined())
        object.remove(head);
    else
        object.insert(head, child);
    return object;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a code is added.
QString decodingCodeName(JsonDecodingError::Code code)
{
    switch (code) {
    case JsonDecodingError::DataCorrupted:
        return QStringLiteral("data-corrupted");
    case JsonDecodingError::KeyNotFound:
        return QStringLiteral("key-not-found");
    case JsonDecodingError::ValueNotFound:
        return QStringLiteral("value-not-found");
    case JsonDecodingError::TypeMismatch:
        return QStringLiteral("type-mismatch");
    }
    return QStringLiteral("unknown decoding code");
}

TextStyle everyStyle(const QUuid& page)
{
    TextStyle style;
    style.opensInNewTab = false;
    style.link = QStringLiteral("https://example.com/a?b=c&d");
    style.targetPageID = page;
    style.bold = true;
    style.italic = false;
    style.underline = true;
    style.fontSize = 17.25;
    style.color = QStringLiteral("#ABCDEF");
    return style;
}

SiteTable everyTableField(const QUuid& page)
{
    SiteTable table;
    table.caption = QStringLiteral("Prices");
    table.rowHeaders = false;
    // One cell has a run and the other an empty list of runs, so both forms occur.
    table.cellTextRuns = QMap<QString, TextRuns>{{QStringLiteral("0:1"), {TextRun{0, 3, everyStyle(page)}}},
                                                 {QStringLiteral("2:0"), {}}};
    table.merges = QList<TableMerge>{{1, 0, 2, 2}, {0, 1, 1, 2}};
    table.outsideBorderWidth = 2.5;
    table.outsideBorderColor = QStringLiteral("#000000");
    table.showCellBorders = false;
    table.cellStyles = QMap<QString, TableCellStyle>{
        {QStringLiteral("1:1"), TableCellStyle{QStringLiteral("#FF0000"), QStringLiteral("#00FF00"), 3, {}}},
        {QStringLiteral("0:0"), TableCellStyle()}};
    table.columnSizes = QMap<QString, double>{{QStringLiteral("0"), 120.5}, {QStringLiteral("2"), 0.1}};
    // Assigned but empty, in contrast to the filled columnSizes.
    table.rowSizes = QMap<QString, double>();
    // The rows have two, zero and three cells, so nothing may assume a rectangular table.
    table.cells = {
        {QStringLiteral("a"), QStringLiteral("b")}, {}, {QStringLiteral("é"), QString(), QString()}};
    table.headerRow = false;
    // One third has no finite binary or decimal form; written with too few digits it reads back as
    // a different number.
    table.padding = 1.0 / 3.0;
    table.borderWidth = 0;
    return table;
}

// Sets table, button, image and text fields on one component regardless of its kind, so that a
// single record carries them together.
Component everyComponentField(const QUuid& page, const QString& assetID)
{
    Component component(ComponentKind::Table);
    component.content = QStringLiteral("Line\nwith \"quotes\" and 😀");
    component.spacingHeight = 12;
    component.lineThickness = 2;
    component.tableData = everyTableField(page);
    component.buttonStyle = ButtonAppearance{QStringLiteral("#111111"), 1, 2, 3};
    component.usesSiteFontSize = false;
    component.fontFamily = QStringLiteral("serif");
    component.fontSize = 19.5;
    component.responsiveText = true;
    component.minimumTextSize = 14;
    component.textRuns = TextRuns{TextRun{-1, 0, TextStyle()}, TextRun{2, 5, everyStyle(page)}};
    component.decorativeImage = true;
    component.caption = QStringLiteral("Caption");
    component.captionSize = 13;
    component.cropX = 0.25;
    // Far too small for a fixed number of decimals, which would turn it into zero.
    component.cropY = 1e-300;
    component.imageFrame = QStringLiteral("square");
    component.imageWidthPercent = 55.5;
    component.headingLevel = 3;
    component.targetPageID = page;
    component.opensInNewTab = false;
    component.link = QStringLiteral("mailto:someone@example.com");
    component.assetID = assetID;
    // The length is given because the data starts with a zero byte, where the constructor would
    // otherwise stop and leave the array empty. The ten bytes are the three escapes, a space and
    // "inline".
    component.imageData = QByteArray("\x00\xff\x10 inline", 10);
    component.imageExtension = QStringLiteral("jpg");
    return component;
}

// Every optional field absent, also those that a new component sets.
Component noOptionalField(ComponentKind kind)
{
    Component component(kind);
    component.usesSiteFontSize.reset();
    return component;
}

// Leaves components empty for the caller to fill.
Section everySectionField(const QString& assetID)
{
    Section section;
    section.verticalAlignment = QStringLiteral("bottom");
    section.firstColumnPercent = 33.3;
    section.columnGap = 8;
    section.rowGap = 9;
    section.columns = 3;
    section.backgroundWidth = QStringLiteral("full");
    section.backgroundSizing = QStringLiteral("cover");
    section.backgroundAssetID = assetID;
    section.backgroundX = 0.1;
    section.backgroundY = 0.9;
    section.overlayColor = QStringLiteral("#000000");
    section.overlayOpacity = 0.45;
    section.usesSiteBackground = true;
    section.usesSitePadding = false;
    section.padding = 500;
    section.background = QStringLiteral("not a colour");
    return section;
}

} // namespace

// Built from the inside out, because QJsonObject holds values: a change to component after it was
// put into section would not reach the document. The identifiers are fixed, so repeated calls
// return equal documents.
QJsonObject minimalDocument()
{
    const QJsonObject component{{"id", "5A4C2B1E-0000-4000-8000-000000000001"},
                                {"kind", "text"},
                                {"content", "Hello"},
                                {"fontSize", 18},
                                {"color", "#243042"},
                                {"alignment", "left"}};
    const QJsonObject section{{"id", "5A4C2B1E-0000-4000-8000-000000000002"},
                              {"padding", 40},
                              {"background", "#FFFFFF"},
                              {"components", QJsonArray{component}}};
    const QJsonObject page{
        {"id", "5A4C2B1E-0000-4000-8000-000000000003"}, {"title", "Home"}, {"sections", QJsonArray{section}}};
    return QJsonObject{{"version", 2}, {"title", "Site"}, {"pages", QJsonArray{page}}};
}

// The root must stay an object: an empty path with any other kind of value gives an empty object.
QJsonObject withValue(const QJsonObject& document, const QStringList& path, const QJsonValue& value)
{
    return replaced(document, path, value).toObject();
}

// Goes through JSON bytes, so parsing is covered as well as reading the fields. The decoded
// website is dropped, and exceptions of other types pass through to the test.
QString decodingOutcome(const QJsonObject& document, const MediaAsset::SourceFiles& files)
{
    try {
        Website::decode(QJsonDocument(document).toJson(), files);
        return QStringLiteral("ok");
    } catch (const JsonDecodingError& error) {
        return decodingCodeName(error.decodingCode());
    } catch (const FileError& error) {
        return error.code() == FileError::ReadCorruptFile ? QStringLiteral("corrupt-file")
                                                          : QStringLiteral("other file error");
    }
}

// Needs three images for the asset references to be filled. With fewer, ids.value() returns an
// empty string for the missing ones instead of failing.
Website fullWebsite(const QList<QByteArray>& images)
{
    Website website;
    QStringList ids;
    for (const QByteArray& image : images) {
        // ids.size() is the number of images handled so far, so the extensions run png, jpg, png.
        const MediaAsset asset(image, ids.size() % 2 ? QStringLiteral("jpg") : QStringLiteral("png"));
        website.assets.insert(asset.id(), asset);
        ids.append(asset.id());
    }
    website.publishingConnection = PublishingConnection(QStringLiteral("ftps"));
    website.publishingConnection->publicWebsiteURL = QStringLiteral("https://example.com");
    website.publishingConnection->host = QStringLiteral("ftp.example.com");
    // The largest signed 64-bit integer. A double cannot hold it and would round it up by one.
    website.publishingConnection->port = 9223372036854775807;
    website.imageExportOptions = ImageExportOptions(false, 1200, 0.7);
    website.faviconAssetID = ids.value(0);
    SharedSiteContent shared;
    shared.collapsiblePhoneMenu = false;
    shared.navigationStyle =
        SharedTextStyle{QStringLiteral("#111111"), QStringLiteral("#222222"), QStringLiteral("center")};
    shared.footerStyle = SharedTextStyle();
    shared.headerText = QStringLiteral("Welcome");
    shared.footerEnabled = false;
    website.sharedContent = shared;
    SiteDesign design;
    design.backgroundColor = QStringLiteral("#F0F0F0");
    // The sum is 0.30000000000000004 as a double, not 0.3, so it takes 17 significant digits to
    // keep it.
    design.bodySize = 0.1 + 0.2;
    website.design = design;
    // The last two identifiers are made up rather than taken from the assets, and stand out of
    // alphabetical order.
    website.libraryAssetIDs = {ids.value(1), QStringLiteral("zz-unknown"), QStringLiteral("aa-unknown")};
    website.savedColors = {QStringLiteral("#FF0000"), QStringLiteral("#00FF00"), QStringLiteral("#FF0000")};
    website.title = QStringLiteral("Everything");
    website.contentWidth = 1234.5678;

    Page first(QStringLiteral("Home"));
    // Created before the sections are filled, because the component on the first page links to
    // this page's id. Copying the page into website.pages keeps that id, so the link still holds.
    Page second(QStringLiteral("About"));
    second.showInNavigation = false;
    second.browserTitle = QStringLiteral("About us");
    second.pageDescription = QString();
    second.exportName = QStringLiteral("about-us");
    Section full = everySectionField(ids.value(1));
    // Must stay the first component: the JSON text tests take components[0] of this section and
    // edit its table.
    full.components.append(everyComponentField(second.id, ids.value(2)));
    // Adds one component for each listed kind, which supplies the absent state of the fields set
    // above.
    for (ComponentKind kind : allComponentKinds())
        full.components.append(noOptionalField(kind));
    Section bare;
    // A new section has this set, so it is cleared to have a section without it.
    bare.usesSitePadding.reset();
    first.sections = {full, bare};
    website.pages = {first, second};
    return website;
}

// Reads the files from disk and keys them by file name, not by asset identifier. A file that
// cannot be opened is left out without an error, so the result may have fewer entries than
// website.assets.
MediaAsset::SourceFiles sourceFilesOf(const Website& website)
{
    MediaAsset::SourceFiles files;
    for (const MediaAsset& asset : website.assets) {
        QFile file(asset.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(asset.filename(), file.readAll());
    }
    return files;
}

} // namespace tovalen::testing
