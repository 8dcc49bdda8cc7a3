/*
 * Compares two pages by what a list of link destinations shows of them, and updates the titles in
 * such a list without building it again.
 */
#include "inspector/ListedAlike.h"

#include <QComboBox>

namespace tovalen {

bool listedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title;
}

bool mendListedTitles(QComboBox& list, const PageList& pages, const QList<qsizetype>& changed,
                      const std::function<QString(const Page&)>& value)
{
    if (list.count() != pages.size() + 1)
        return false;
    // A pass of its own, finished before the first title is set. Item 0 is not a page, so page 2
    // is item 3.
    for (const qsizetype index : changed) {
        if (list.itemData(int(index) + 1).toString() != value(pages[index]))
            return false;
    }
    for (const qsizetype index : changed) {
        if (list.itemText(int(index) + 1) != pages[index].title)
            list.setItemText(int(index) + 1, pages[index].title);
    }
    return true;
}

} // namespace tovalen
