#pragma once

#include "render/SiteIssue.h"

#include <ostream>

namespace tovalen {

// How a failing comparison of findings prints each one.
inline void PrintTo(const SiteIssue& issue, std::ostream* out)
{
    *out << issue.id.toStdString() << " | " << issue.message.toStdString();
    if (issue.tableRow)
        *out << " | cell " << *issue.tableRow << ',' << issue.tableColumn.value_or(-1);
}

} // namespace tovalen
