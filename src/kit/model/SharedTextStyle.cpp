/*
 * Reads a stored alignment as one of the three valid ones.
 */
#include "model/SharedTextStyle.h"

#include "model/Alignment.h"

namespace tovalen {

QString SharedTextStyle::effectiveAlignment() const
{
    return validAlignmentOrLeft(alignment);
}

} // namespace tovalen
