#pragma once

#include "model/Page.h"
#include "model/PageList.h"

#include <QList>
#include <QString>

#include <functional>

class QComboBox;

namespace tovalen {

// Pages alike in what a list of link destinations shows of them: their identifiers
// and titles. The list is made again only when these or the pages' order change, not
// at every edit of the site: making it reads every page, and typing would cost more
// the bigger the site.
bool listedAlike(const Page& first, const Page& second);

// Brings a list of link destinations (a first item of its own, then an item a page in
// order, holding `value(page)` as its data) in line with `pages` at the places
// `changed`, where the pages kept their places: a rename sets the one item's text.
// False, changing nothing, when the list holds other pages: make it again.
bool mendListedTitles(QComboBox& list, const PageList& pages, const QList<qsizetype>& changed,
                      const std::function<QString(const Page&)>& value);

} // namespace tovalen
