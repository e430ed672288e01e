// iCalendar 2.0 in and out for calendar items, over libical (vCalendar 1.0 in,
// through libical's converter).
//
//   kind 1 schedule entry  VEVENT      DTSTART/DTEND (all-day: VALUE=DATE, end exclusive)
//   kind 2 to-do           VTODO       DTSTART, DUE, PRIORITY (1/2/3 as 1/5/9)
//   kind 3 memo            VJOURNAL    DESCRIPTION, COLOR (RFC 7986 names)
//   every kind             UID (obj_uid), SUMMARY, DESCRIPTION, LOCATION, CATEGORIES,
//                          CREATED, LAST-MODIFIED, VALARM (minutes before: relative
//                          trigger; fixed time: absolute trigger), ORGANIZER and
//                          ATTENDEE (attendees: CN and address as the name, the
//                          organizer role 1, ROLE, PARTSTAT and RSVP as codes;
//                          the table is in Attendees.h)
//
// All-day dates are the UTC dates of the item's times (an end that is not a
// midnight travels exactly in X-ZP-END). Other times are written in the
// item's zone (time_zone_id, or the process's zone for items a host made)
// with TZID and a VTIMEZONE for each zone used, so that a recurring item
// stays at its wall-clock time across daylight-saving changes. The pattern
// goes out as RRULE (the kept rule, recurrence_rule, when the item has one),
// the kept rule's extra dates as RDATE, its exception dates as EXDATE. The holiday flag, class,
// status and an entry's priority (host codes without a standard name) travel as X-ZP-HOLIDAY,
// X-ZP-CLASS, X-ZP-STATUS and X-ZP-PRIORITY when they are not the defaults.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "calendar/Calendar.h"
#include "platform/Export.h"

namespace ical {

struct ReadItem {
    std::unique_ptr<CCalendar> item;  // null when skipped
    int line = 0;                     // the line of its BEGIN (0 for vCalendar 1.0)
    QString error;                    // why it was skipped
    bool ruleKept = false;            // its rule went to recurrence_rule
};

struct ReadCalendarFile {
    std::vector<ReadItem> items;
    QString error;  // set when nothing of the file is taken
};

// Reads an iCalendar 2.0 or vCalendar 1.0 text. Times with a TZID are resolved
// through the zone data (IANA names, and Windows names through their default
// IANA zone), else through the file's VTIMEZONE; all-day dates are held at
// 00:00 UTC of their day (as Android holds them). A rule the packed pattern
// cannot hold exactly is kept in recurrence_rule, and so is a rule with extra
// dates (RDATE, with or without an RRULE); an overridden occurrence
// (RECURRENCE-ID) becomes an item of its own and its original start an
// exception date of its master. The file is refused as a whole when it is cut
// short or has no calendar item.
ZPDATAMGR_EXPORT ReadCalendarFile ReadCalendar(const QByteArray& data);

// The item as the import compares records: its calendar without stamps.
ZPDATAMGR_EXPORT QByteArray ComparableForm(const CCalendar& item);

// One VCALENDAR holding the items in order, CRLF line ends, folded by libical.
ZPDATAMGR_EXPORT QByteArray WriteCalendar(const std::vector<const CCalendar*>& items);

// The RRULE value for the item's pattern; empty when it does not repeat by a rule.
ZPDATAMGR_EXPORT QByteArray RecurrenceRule(const CCalendar& item);

// The extra occurrence starts (RDATE) its kept rule holds, in order.
ZPDATAMGR_EXPORT std::vector<COleDateTime> ExtraDates(const CCalendar& item);

}  // namespace ical
