// A calendar item's exception dates, kept recurrence rule and zone: saved,
// loaded, copied and deleted with the item; items without them write no
// statement of their own.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace {

// The fixture works on a store. SaveTwo writes one item with every extra and one without any,
// using a plain save for profile 1.
class CalendarRuleZoneExceptionsTest : public StoreTest {
protected:
    // Saves a weekly schedule entry with two exception dates, a kept rule and
    // a zone, and a plain one; the id of the first.
    int SaveTwo() {
        CCalendars items;
        CCalendar* weekly = items.AddNew();
        weekly->calendar_type = calendar_kind::kSchedule;
        weekly->summary = u"Meeting";
        weekly->start_time = COleDateTime(2027, 3, 1, 8, 0, 0);
        weekly->end_time = COleDateTime(2027, 3, 1, 9, 0, 0);
        RecurrenceList monday;
        monday.Add(1);
        // Weekly on day 1 with interval 1 and no end, so the item carries a real pattern beside
        // its exception dates.
        weekly->recurrence.SetWeekly(1, 0, nullptr, &monday);
        weekly->exception_dates.Add(COleDateTime(2027, 3, 15, 8, 0, 0));
        weekly->exception_dates.Add(COleDateTime(2027, 3, 29, 7, 0, 0));
        weekly->recurrence_rule = u"FREQ=WEEKLY;BYDAY=MO,WE;BYSETPOS=1";
        weekly->time_zone_id = u"Europe/Berlin";
        CCalendar* plain = items.AddNew();
        plain->calendar_type = calendar_kind::kSchedule;
        plain->summary = u"Once";
        plain->start_time = COleDateTime(2027, 3, 2, 8, 0, 0);
        plain->end_time = COleDateTime(2027, 3, 2, 9, 0, 0);
        EXPECT_EQ(items.SaveToDB(1, false), 2);
        // The save assigns the id, so it is read only after SaveToDB.
        return weekly->id;
    }
};

TEST_F(CalendarRuleZoneExceptionsTest, SavedAndLoadedWithTheItem) {
    SaveTwo();
    CCalendars loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, calendar_kind::kSchedule, 0), 2);
    const CCalendar* weekly = loaded.GetAt(0);
    ASSERT_EQ(weekly->exception_dates.GetSize(), 2);
    // Stored as the store keeps every time (15 significant digits): the same second.
    constexpr double kHalfSecond = 0.5 / 86400;
    EXPECT_NEAR(weekly->exception_dates[0].m_dt, COleDateTime(2027, 3, 15, 8, 0, 0).m_dt,
                kHalfSecond);
    EXPECT_NEAR(weekly->exception_dates[1].m_dt, COleDateTime(2027, 3, 29, 7, 0, 0).m_dt,
                kHalfSecond);
    EXPECT_EQ(weekly->recurrence_rule, CString(u"FREQ=WEEKLY;BYDAY=MO,WE;BYSETPOS=1"));
    EXPECT_EQ(weekly->time_zone_id, CString(u"Europe/Berlin"));
    const CCalendar* plain = loaded.GetAt(1);
    EXPECT_EQ(plain->exception_dates.GetSize(), 0);
    EXPECT_TRUE(plain->recurrence_rule.IsEmpty());
    EXPECT_TRUE(plain->time_zone_id.IsEmpty());
    // Only the plain item has both columns null, so an empty rule and zone are stored as null and
    // not as empty text.
    EXPECT_EQ(Count("Calendars", "recurrence_rule is null and time_zone_id is null"), 1);
}

TEST_F(CalendarRuleZoneExceptionsTest, CopiedWithTheItem) {
    CCalendar item;
    item.exception_dates.Add(COleDateTime(2027, 1, 1, 0, 0, 0));
    item.recurrence_rule = u"FREQ=HOURLY";
    item.time_zone_id = u"America/New_York";
    CCalendar copy;
    // Assignment must carry the exception list, the rule and the zone.
    copy = item;
    ASSERT_EQ(copy.exception_dates.GetSize(), 1);
    EXPECT_EQ(copy.exception_dates[0], COleDateTime(2027, 1, 1, 0, 0, 0));
    EXPECT_EQ(copy.recurrence_rule, CString(u"FREQ=HOURLY"));
    EXPECT_EQ(copy.time_zone_id, CString(u"America/New_York"));
}

TEST_F(CalendarRuleZoneExceptionsTest, DeletedWithTheItemOfTheProfileOnly) {
    const int id = SaveTwo();
    CString idText;
    idText.Format(u"%d", id);
    CStringArray other;
    other.Add(idText);
    CCalendars items;
    // Profile 2 does not own the id, so its delete removes no exception dates.
    items.DeleteFromDB(0, other, 2);  // another profile: nothing goes
    EXPECT_EQ(Count("CalendarExceptionDates"), 2);
    CStringArray ids;
    ids.Add(idText);
    items.DeleteFromDB(0, ids, 1);
    EXPECT_EQ(Count("CalendarExceptionDates"), 0);

    SaveTwo();
    CCalendars all;
    // The plain item left by the earlier delete plus the two just saved make three.
    ASSERT_EQ(all.OpenFromDB(1, calendar_kind::kSchedule, 1), 3);  // one plain item was left
    EXPECT_EQ(Count("CalendarExceptionDates"), 2);
    // Deleting by profile alone removes the exception dates of every item of that profile.
    all.DeleteFromDB(1);
    EXPECT_EQ(Count("CalendarExceptionDates"), 0);
}

TEST_F(CalendarRuleZoneExceptionsTest, SaveReplacingKeepsTheIdAndReplacesEveryRow) {
    const int id = SaveTwo();
    CCalendars loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, calendar_kind::kSchedule, 0), 2);
    CCalendars batch;
    CCalendar* replaced = batch.AddNew();
    *replaced = *loaded.GetById(id);
    // Keeping the loaded id makes the replacing save overwrite this item, while the new to-do
    // without an id gets a fresh one.
    replaced->id = id;
    replaced->summary = u"Meeting, moved";
    replaced->exception_dates.RemoveAll();
    replaced->exception_dates.Add(COleDateTime(2027, 5, 3, 7, 0, 0));
    replaced->recurrence_rule.Empty();
    replaced->categories.RemoveAll();
    replaced->NewCategory(u"Work");
    CCalendar* added = batch.AddNew();
    added->calendar_type = calendar_kind::kTodo;
    added->summary = u"New to-do";
    ASSERT_EQ(batch.SaveReplacingToDB(1), 2);
    EXPECT_EQ(replaced->id, id);
    EXPECT_NE(added->id, id);

    CCalendars after;
    ASSERT_EQ(after.OpenFromDB(1, calendar_kind::kSchedule, 0), 2);
    const CCalendar* item = after.GetById(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->summary, CString(u"Meeting, moved"));
    ASSERT_EQ(item->exception_dates.GetSize(), 1);
    EXPECT_TRUE(item->recurrence_rule.IsEmpty());
    // The zone was copied over unchanged, and the cleared rule loads back as empty.
    EXPECT_EQ(item->time_zone_id, CString(u"Europe/Berlin"));
    ASSERT_EQ(item->GetCategoryCount(), 1);
    // One recurrence row for the item shows that the replacing save removed the old rows before
    // writing.
    EXPECT_EQ(Count("CalendarRecurrences", QStringLiteral("calendar_id=%1").arg(id)), 1);
    // The two items from SaveTwo plus the added to-do; the replaced item did not become a new row.
    EXPECT_EQ(Count("Calendars"), 3);
}

}  // namespace
