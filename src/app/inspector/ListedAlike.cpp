#include "inspector/ListedAlike.h"

namespace tovalen {

bool listedAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title;
}

} // namespace tovalen
