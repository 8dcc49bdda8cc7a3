/*
 * Prints text styles, text runs and table merges when a GoogleTest assertion on them fails.
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they must stay in the
 * namespace of the types.
 */
#pragma once

// Readable failure messages for the model's records in the tests of this folder.

#include "model/TableMerge.h"
#include "model/TextRun.h"

#include <ostream>

namespace tovalen {

inline void PrintTo(const TextStyle& style, std::ostream* out)
{
    // An unset flag prints nothing, so it can be told from one set to false.
    const auto flag = [out](const char* name, const std::optional<bool>& value) {
        if (value)
            *out << name << '=' << (*value ? "true" : "false") << ' ';
    };
    *out << "{ ";
    flag("bold", style.bold);
    flag("italic", style.italic);
    flag("underline", style.underline);
    flag("opensInNewTab", style.opensInNewTab);
    if (style.link)
        *out << "link=" << style.link->toStdString() << ' ';
    // Only the presence of a target page is shown, so two styles that differ just in its value
    // print alike.
    if (style.targetPageID)
        *out << "targetPageID ";
    if (style.fontSize)
        *out << "fontSize=" << *style.fontSize << ' ';
    if (style.color)
        *out << "color=" << style.color->toStdString() << ' ';
    *out << '}';
}

inline void PrintTo(const TextRun& run, std::ostream* out)
{
    *out << '(' << run.location << ", " << run.length << ", ";
    PrintTo(run.style, out);
    *out << ')';
}

inline void PrintTo(const TableMerge& merge, std::ostream* out)
{
    *out << '(' << merge.row << ", " << merge.column << ", " << merge.rowSpan << ", " << merge.columnSpan
         << ')';
}

} // namespace tovalen
