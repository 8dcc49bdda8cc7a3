#pragma once

#include "model/Page.h"

namespace tovalen {

// Pages alike in what a list of link destinations shows of them: their identifiers
// and titles. The list is made again only when these or the pages' order change, not
// at every edit of the site: making it reads every page, and typing would cost more
// the bigger the site.
bool listedAlike(const Page& first, const Page& second);

} // namespace tovalen
