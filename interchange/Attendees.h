// A calendar item's attendees in iCalendar: ORGANIZER and ATTENDEE
// properties <-> CAttendee, both directions described by one table.
//
//   ORGANIZER / ATTENDEE   role 1 / role 0 (another role: ATTENDEE;X-ZP-ROLE=<code>)
//   CN and the address     name: "CN <address>", the address alone without a CN,
//                          the CN alone without an address; the address is
//                          the mailto: address, or the value as it came when
//                          it is another URI; no address goes out as
//                          Outlook's invalid:nomail
//   ROLE                   expect: 0 REQ-PARTICIPANT, 1 OPT-PARTICIPANT,
//                          2 NON-PARTICIPANT, 3 CHAIR
//   PARTSTAT               status: 0 NEEDS-ACTION, 1 ACCEPTED, 2 DECLINED,
//                          3 TENTATIVE, 4 DELEGATED, 5 COMPLETED, 6 IN-PROCESS
//   RSVP                   rsvp: 0 FALSE, 1 TRUE
// Code 0 is each parameter's default and is not written; a code without a
// name travels as X-ZP-ROLE, X-ZP-EXPECT, X-ZP-STATUS or X-ZP-RSVP.
#pragma once

#include <libical/ical.h>

#include "calendar/Calendar.h"

namespace ical::attendees {

// Adds an ORGANIZER or ATTENDEE property for each attendee with a name.
void Write(icalcomponent* component, const CCalendar& item);

// Appends the component's ORGANIZER and ATTENDEE properties, in order.
void Read(icalcomponent* component, CCalendar& item);

}  // namespace ical::attendees
