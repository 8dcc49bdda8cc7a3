#pragma once

#include "document/FileNode.h"
#include "document/PackageReadLimits.h"
#include "model/Website.h"

namespace tovalen {

// The document's form on disk: a package folder holding "website.json" and an
// "assets" folder with one file per image, named by the image's digest. Older
// documents are a single JSON file with inline images; they are read the same way
// and saved as a package.
namespace WebsiteArchive {

inline const QString packageName = QStringLiteral("Website.tovalen");
inline const QString jsonName = QStringLiteral("website.json");
inline const QString assetsName = QStringLiteral("assets");

// The document at `path` as `read` needs it: "website.json" is loaded (up to
// `limits`), every other file of the package is only listed, the pictures of
// "assets" among them. Throws FileError when `path` cannot be examined.
FileNodePtr readTree(const QString& path, const PackageReadLimits::Limits& limits = {});

// Each picture of "assets" that the tree lists without holding it is streamed into
// its temporary copy while its digest is worked out, and its node then takes its
// contents from that copy: the pictures' bytes are never in memory whole.
// Picture files that the JSON names but the package lacks (left so by an older
// build or by hand) do not refuse the document: their records go to the website's
// `missingAssets`. What a killed save left of a file it was writing is passed over.
// Throws DocumentError for a folder that is not a package, FileError::tooLarge()
// for "website.json" or an asset file beyond its limit, FileError::corruptFile() for
// a package that breaks the format, and the JSON coding's errors unchanged.
Website read(FileNode& document, const PackageReadLimits::Limits& limits = {});

// Drops the JSON's bytes from the tree of a document once the website has been read
// from it or written into it, keeping their digest: the website holds the same in
// another form, and `write` still leaves an unchanged JSON file as it is. `read`
// cannot read the tree again afterwards.
void releaseText(FileNode& document);

// The package of `site`. When `existing` is a folder it is changed in place and
// returned: files whose contents are already right stay as they are, so a save
// without changes changes nothing, and what a killed save left behind is dropped.
// Everything else of its top level is other programs' business: the write of the
// tree carries it over as it is at that moment. Otherwise a new folder named
// "Website.tovalen" is returned. Every failure happens before `existing` is touched,
// among them DocumentError::tooLargeToSave() for a JSON longer than `limits` let
// `read` open. A picture whose temporary copy has gone is copied again from the
// package when the package holds its bytes; one that is nowhere any more is saved as
// a missing picture, and its file name goes to `gonePictures`.
FileNodePtr write(const Website& site, const FileNodePtr& existing,
                  const PackageReadLimits::Limits& limits = {}, QStringList* gonePictures = nullptr);

} // namespace WebsiteArchive

} // namespace tovalen
