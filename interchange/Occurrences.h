// Occurrences of calendar items between two times.
//
// A recurring item's rule (its kept rule, or the RRULE of its packed pattern)
// is expanded with the semantics of RFC 5545 by libical's recurrence iterator,
// joined by the extra dates of its kept rule (RDATE),
// at the item's wall-clock time in its zone (time_zone_id, or the process's
// zone for items a host made), so an occurrence stays at the same local time
// across daylight-saving changes; occurrences whose start is one of the item's
// exception dates are left out. All-day items repeat on their (UTC) dates.
#pragma once

#include <vector>

#include "calendar/Calendar.h"
#include "platform/Export.h"

namespace occurrences {

struct Occurrence {
    const CCalendar* item;
    COleDateTime start;  // UTC, as the store holds times
    COleDateTime end;
};

// The occurrences of `item` whose start falls in [from, to), in order.
ZPDATAMGR_EXPORT std::vector<Occurrence> Of(const CCalendar& item, const COleDateTime& from,
                                            const COleDateTime& to);

// The occurrences of every item, sorted by start (then by the items' order).
ZPDATAMGR_EXPORT std::vector<Occurrence> Of(const std::vector<const CCalendar*>& items,
                                            const COleDateTime& from, const COleDateTime& to);

}  // namespace occurrences
