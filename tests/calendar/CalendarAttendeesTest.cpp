// A calendar item's attendees in the store: the replacing save (an import's)
// writes them with every field, OpenFromDB_Attendees and OpenFromDB_Attendee
// read them back whole, and the plain save and loads leave them out as hosts
// expect (a host saves and loads them through the attendee calls).
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace {

class CalendarAttendeesTest : public StoreTest {};

struct AttendeeRow {
    const char16_t* name;
    int role, status, rsvp, expect;
};

const AttendeeRow kAttendees[] = {
    {u"Olga Organizer <olga@example.org>", 1, 0, 0, 0},
    {u"Ann <ann@example.org>", 0, 1, 1, 0},
    {u"bob@example.org", 0, 3, 0, 1},
    {u"Chair, the <urn:uuid:7>", 0, 0, 0, 3},
};

void AddAttendees(CCalendar& item) {
    for (const AttendeeRow& row : kAttendees) {
        CAttendee* attendee = item.NewAttendee(CString(row.name));
        attendee->role = row.role;
        attendee->status = row.status;
        attendee->rsvp = row.rsvp;
        attendee->expect = row.expect;
    }
}

void ExpectAttendees(CCalendar& item) {
    ASSERT_EQ(item.GetAttendeeCount(), static_cast<int>(std::size(kAttendees)));
    for (int i = 0; i < item.GetAttendeeCount(); ++i) {
        const CAttendee* a = item.GetAttendeeAt(i);
        const AttendeeRow& row = kAttendees[i];
        EXPECT_EQ(a->name, CString(row.name)) << i;
        EXPECT_EQ(a->role, row.role) << i;
        EXPECT_EQ(a->status, row.status) << i;
        EXPECT_EQ(a->rsvp, row.rsvp) << i;
        EXPECT_EQ(a->expect, row.expect) << i;
    }
}

TEST_F(CalendarAttendeesTest, TheReplacingSaveWritesThemAndTheyLoadWhole) {
    // Two items of different kinds, so each gets its own rows back.
    CCalendars batch;
    CCalendar* meeting = batch.AddNew();
    meeting->calendar_type = calendar_kind::kSchedule;
    meeting->summary = u"Meeting";
    meeting->start_time = COleDateTime(2027, 3, 1, 8, 0, 0);
    AddAttendees(*meeting);
    CCalendar* todo = batch.AddNew();
    todo->calendar_type = calendar_kind::kTodo;
    todo->summary = u"Prepare";
    todo->NewAttendee(u"Dora <dora@example.org>")->status = 6;
    ASSERT_EQ(batch.SaveReplacingToDB(1), 2);
    EXPECT_EQ(Count("CalendarAttendees"), 5);

    CCalendars schedules;
    ASSERT_EQ(schedules.OpenFromDB(1, calendar_kind::kSchedule, 0), 1);
    EXPECT_EQ(schedules.GetAt(0)->GetAttendeeCount(), 0);  // the load leaves them out
    EXPECT_EQ(schedules.OpenFromDB_Attendees(), 4);
    ExpectAttendees(*schedules.GetAt(0));

    CCalendars todos;
    ASSERT_EQ(todos.OpenFromDB(1, calendar_kind::kTodo, 0), 1);
    EXPECT_EQ(todos.OpenFromDB_Attendees(), 1);
    ASSERT_EQ(todos.GetAt(0)->GetAttendeeCount(), 1);
    EXPECT_EQ(todos.GetAt(0)->GetAttendeeAt(0)->status, 6);

    // The single-item loader reads every field as well.
    CCalendar single;
    EXPECT_EQ(schedules.OpenFromDB_Attendee(meeting->id, &single), 4);
    ExpectAttendees(single);

    // Replacing the item again replaces its attendees, not adds to them.
    CCalendars again;
    CCalendar* replaced = again.AddNew();
    *replaced = *schedules.GetAt(0);
    replaced->id = meeting->id;
    ASSERT_EQ(again.SaveReplacingToDB(1), 1);
    EXPECT_EQ(Count("CalendarAttendees", QStringLiteral("calendar_id=%1").arg(meeting->id)), 4);
}

}  // namespace
