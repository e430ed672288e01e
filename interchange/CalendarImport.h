// Import of read calendar items into a profile, with the rules of the contact
// import (ContactImport.h): an item whose UID is an obj_uid of the profile (any
// kind, live or trashed) is that record, updated in place when it differs and
// left alone when equal (ical::ComparableForm); without a UID, the same kind,
// summary and start make the same record; a later item of the same import
// that is the same record and differs takes the earlier one's place. What a
// file does not carry (creation time, Outlook identifier) is taken from the
// record it updates.
#pragma once

#include <memory>
#include <vector>

#include "calendar/Calendars.h"
#include "interchange/ContactImport.h"
#include "platform/Export.h"

namespace interchange {

struct CalendarPlan {
    std::unique_ptr<CCalendar> item;
    Outcome outcome = Outcome::kNew;
    bool superseded = false;
};

ZPDATAMGR_EXPORT std::vector<CalendarPlan> PlanCalendarImport(
    int profileId, std::vector<std::unique_ptr<CCalendar>> incoming);

// Saves the new and updated items of a plan; the number saved, or the save's
// negative results.
ZPDATAMGR_EXPORT long ApplyCalendarImport(int profileId, std::vector<CalendarPlan>& plan,
                                          CWnd* window, UINT message);

}  // namespace interchange
