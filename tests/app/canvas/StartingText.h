#pragma once

#include "model/Component.h"
#include "model/Website.h"

#include <QString>
#include <random>

namespace tovalen::test {

// The text component a differential run starts from, on the first section of a
// one-page site, with what stands around it.
struct StartingText
{
    QString content;
    // Stored as the canvas writes runs back: sorted, apart, neighbours of one style joined.
    std::optional<TextRuns> runs;
    // A heading above the text and a button below it, in the same section.
    bool headingAbove = false;
    bool buttonBelow = false;
    // Text whose size follows the device's width, so another device refits its lines.
    bool responsive = false;

    // A text of `content` without runs.
    static StartingText plain(const QString& content);
    // Paragraphs: none to four short ones (now and then empty) around one long one, whose length is drawn
    // from small and medium sizes: half the time below 4,000 units, a third of the
    // time a few screens long, and now and then 12 to 100 KB; breaks are mostly "\n",
    // now and then "\r\n" or U+2029. Words with é, Han
    // characters, emoji, tokens longer than a line, line separators and no-break
    // spaces; bold, italic, link, colour runs and mixes of them.
    static StartingText random(std::mt19937_64& random);

    // The site: one page, one section holding the text (and its neighbours).
    Website site() const;
    // The text component in `site`.
    static const Component* textIn(const Website& site);
    static Component* textIn(Website& site);
};

} // namespace tovalen::test
