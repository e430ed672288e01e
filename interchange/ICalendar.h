// iCalendar 2.0 out for calendar items, over libical.
//
//   kind 1 schedule entry  VEVENT      DTSTART/DTEND (all-day: VALUE=DATE, end exclusive)
//   kind 2 to-do           VTODO       DTSTART, DUE, PRIORITY (1/2/3 as 1/5/9)
//   kind 3 memo            VJOURNAL    DESCRIPTION, COLOR (RFC 7986 names)
//   every kind             UID (obj_uid), SUMMARY, DESCRIPTION, LOCATION, CATEGORIES,
//                          CREATED, LAST-MODIFIED, VALARM (minutes before: relative
//                          trigger; fixed time: absolute trigger)
//
// Times are written in the item's zone (time_zone_id, or the process's zone for
// items a host made) with TZID and a VTIMEZONE for each zone used, so that a
// recurring item stays at its wall-clock time across daylight-saving changes.
// The pattern goes out as RRULE (the kept rule, recurrence_rule, when the item
// has one), its exception dates as EXDATE.
#pragma once

#include <QByteArray>

#include <vector>

#include "calendar/Calendar.h"
#include "platform/Export.h"

namespace ical {

// One VCALENDAR holding the items in order, CRLF line ends, folded by libical.
ZPDATAMGR_EXPORT QByteArray WriteCalendar(const std::vector<const CCalendar*>& items);

// The RRULE value for the item's pattern; empty when it does not repeat.
ZPDATAMGR_EXPORT QByteArray RecurrenceRule(const CCalendar& item);

}  // namespace ical
