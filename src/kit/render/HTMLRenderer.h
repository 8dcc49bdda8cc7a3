#pragma once

#include "model/Website.h"
#include "render/PageFileNames.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

class FaviconCache;

// Turns a website into HTML5 pages and one stylesheet. Every operation is a pure
// function of its arguments (apart from reading image files) and never fails on
// content: invalid colours, alignments, numbers and links are replaced or dropped.
// The output is exact text, since the export, the previews and the publish digests
// all compare it byte for byte.
namespace HTMLRenderer {

// ---- Values and the stylesheet ----

// Clamped to min...max (min when not finite), at most two decimals, no trailing
// zeros, never "-0"; independent of the process locale.
QString number(double value, double min, double max);
// Replaces & < > " ' (in that order) by their entities and leaves out what an HTML
// document may not hold: controls other than tab, line feed and carriage return,
// and noncharacters. Nothing else changes.
QString escape(const QString& text);
// The text when it is exactly "#" and six hexadecimal digits, else "#FFFFFF".
QString color(const QString& text);
// The CSS font-family of "serif", "monospace" or anything else (the system stack).
QString fontStack(const QString& family);
// A font-size value: pixels, or a clamp() expression for responsive text.
QString textSizeCSS(double size, const Component& component, const Website& site);

// The base stylesheet, one line without line feeds.
QString css();
// The site's custom properties followed by the base stylesheet, one declaration a line.
QString stylesheet(const Website& site);
// The declarations that put the section's background image behind it, each led by
// ";", or "" when the section shows no image (or, embedded, its file cannot be read).
QString sectionImageCSS(const Section& section, const Website& site, bool embedded);
// Width ÷ height of the section's background image as displayed (EXIF rotation applied).
std::optional<double> sectionBackgroundRatio(const Section& section, const Website& site);

// ---- Styled text, links and page file names ----

QString styledText(const Component& component, const Website& site = Website());
QString styledText(const Component& component, const Website& site, const PageFileNames& fileNames);
// Where the component (or a run, carried by a button component) links to: a page file
// name, an http(s) address with a host or a mailto address; none for anything else.
std::optional<QString> destination(const Component& component, const Website& site);
std::optional<QString> destination(const Component& component, const PageFileNames& fileNames);
// ` target="_blank" rel="noopener noreferrer"` for an outside web link meant for a new tab.
QString newTabAttributes(const Component& component, const Website& site);
// "index.html" for the first page, a unique slug of the export name or title for the others.
QString filename(const Page& page, const Website& site);

// ---- Components and pages ----

// The fragment of one component inside its section; "" for an image without bytes.
// Only the image whose id is `firstImageID` loads eagerly.
QString componentMarkup(const Component& component, const Website& site, bool embedded,
                        const std::optional<QUuid>& firstImageID, const PageFileNames& fileNames);
// The whole document of `page`: embedded, it stands alone (inline stylesheet and
// data: images); linked, it refers to styles.css, assets/ and the icon files.
QString html(const Website& site, const Page& page, bool embeddedAssets);
// The same with a file-name table made once for the whole site (as an export does).
QString html(const Website& site, const Page& page, bool embeddedAssets, const PageFileNames& fileNames);
// The same, taking the embedded icon from `icons` (a caller that renders after every
// change keeps one, so the icon file is decoded once, not on every render).
QString html(const Website& site, const Page& page, bool embeddedAssets, FaviconCache& icons);
QString html(const Website& site, const Page& page, bool embeddedAssets, const PageFileNames& fileNames,
             FaviconCache& icons);
// The shared header (footer false) or footer block, "" when switched off or empty.
QString sharedText(const Website& site, bool footer);

// ---- Site icon ----

// A size × size PNG with the icon asset fitted in the middle on transparency.
// Throws FileError: ReadCorruptFile when the image cannot be read, WriteUnknown
// when the PNG cannot be written.
QByteArray faviconPNG(const MediaAsset& asset, int size = 64);
// The same, decoding the icon through `icons`, so that a caller making icons again
// and again decodes the file once.
QByteArray faviconPNG(const MediaAsset& asset, int size, FaviconCache& icons);

} // namespace HTMLRenderer

} // namespace tovalen
