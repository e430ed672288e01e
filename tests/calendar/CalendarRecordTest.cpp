// The calendar record: alarms, repeat, categories, attendees, extension
// properties, comparison and deep copy.
#include "CalendarTestSupport.h"

using namespace calendar_test;

namespace {

// Takes one item through each alarm state. A run-time alarm needs a start time and counts back
// from it. A fixed-time alarm still reports its distance from the start in minutes. A null date is
// refused without touching the current alarm, and switching off makes both getters fail.
TEST(CalendarAlarm, RunTimeAndFixedTimeAlarms) {
    CCalendar item;
    // With no start time there is nothing to count back from, so the setter fails and the type
    // stays off.
    EXPECT_FALSE(item.SetAlarmRunTime(15));  // no start time
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_OFF);

    item.start_time = Date(2024, 3, 15, 10, 0, 0);
    EXPECT_TRUE(item.SetAlarmRunTime(15));
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    COleDateTime when;
    ASSERT_TRUE(item.GetAlarmDateTime(when));
    // 10:00 minus the 15-minute run time gives 09:45, so the run time is subtracted from the
    // start.
    EXPECT_EQ(Utf8(when.Format()), "2024-03-15 09:45:00");
    int minutes = -1;
    EXPECT_TRUE(item.GetAlarmRuntime(minutes));
    EXPECT_EQ(minutes, 15);

    EXPECT_TRUE(item.SetAlarmDateTime(Date(2024, 3, 15, 9, 30, 0)));
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
    // A fixed alarm at 09:30 against a 10:00 start yields 30 minutes, so the run time is derived
    // from the two times even though the alarm is no longer of run-time type.
    EXPECT_TRUE(item.GetAlarmRuntime(minutes));
    EXPECT_EQ(minutes, 30);

    // A null date is refused, and the fixed alarm set just before must survive with its old time.
    EXPECT_FALSE(item.SetAlarmDateTime(NullDate()));  // the alarm stays
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
    ASSERT_TRUE(item.GetAlarmDateTime(when));
    EXPECT_EQ(Utf8(when.Format()), "2024-03-15 09:30:00");

    EXPECT_TRUE(item.SetAlarmOff());
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_OFF);
    EXPECT_FALSE(item.GetAlarmDateTime(when));
    EXPECT_FALSE(item.GetAlarmRuntime(minutes));
    // Switching off also writes 0 into the caller's minutes, replacing the 30 left by the earlier
    // call.
    EXPECT_EQ(minutes, 0);
}

// OLE dates before 30 Dec 1899 have a negative day count with the time counted forward within the
// day. Subtracting 10 minutes from 00:05 must still land on 23:55 of the day before, and the run
// time read back must still be +10.
TEST(CalendarAlarm, RunTimeArithmeticHoldsBeforeTheEpoch) {
    CCalendar item;
    item.start_time = Date(1899, 12, 29, 0, 5, 0);  // a negative day count
    ASSERT_TRUE(item.SetAlarmRunTime(10));
    COleDateTime when;
    ASSERT_TRUE(item.GetAlarmDateTime(when));
    EXPECT_EQ(Utf8(when.Format()), "1899-12-28 23:55:00");
    int minutes = 0;
    EXPECT_TRUE(item.GetAlarmRuntime(minutes));
    EXPECT_EQ(minutes, 10);
}

// The run time is rounded to the second before the whole minutes are taken,
// away from zero for both signs.
struct RuntimeCase {
    const char* name;
    // Seconds by which the alarm comes before the start; a negative value puts the alarm after the
    // start.
    double alarmSecondsBeforeStart;
    int expected;
};

class AlarmRuntimeRounding : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(AlarmRuntimeRounding, RoundsToTheSecondThenTruncates) {
    const RuntimeCase& c = GetParam();
    CCalendar item;
    item.start_time = Date(2024, 1, 10, 12, 0, 0);
    COleDateTime alarm = item.start_time;
    // Moves the alarm by the given seconds as a fraction of a day of 86400 seconds.
    alarm.m_dt -= c.alarmSecondsBeforeStart / 86400.0;
    ASSERT_TRUE(item.SetAlarmDateTime(alarm));
    int minutes = 0;
    ASSERT_TRUE(item.GetAlarmRuntime(minutes));
    // 899.6 s rounds to 900 s, which is 15 whole minutes. 899.4 s rounds to 899 s, which is 14
    // whole minutes. The negative rows mirror this with -15 and -14.
    EXPECT_EQ(minutes, c.expected);
}

// Each case is named by its name field, so a failure shows which sign and direction broke.
INSTANTIATE_TEST_SUITE_P(Signs, AlarmRuntimeRounding,
                         ::testing::Values(RuntimeCase{"PositiveRoundsUp", 899.6, 15},
                                           RuntimeCase{"PositiveStaysBelow", 899.4, 14},
                                           RuntimeCase{"NegativeRoundsDown", -899.6, -15},
                                           RuntimeCase{"NegativeStaysAbove", -899.4, -14},
                                           RuntimeCase{"Exact", 600.0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarRepeat, SimpleRepeatMapsToPatterns) {
    CCalendar item;
    const COleDateTime until = Date(2025, 1, 1);
    item.SetRepeat(KESTREL_IDS::REPEAT_DAILY, 1, until);  // no start time: nothing
    EXPECT_EQ(item.recurrence.GetRecurrenceData(), nullptr);

    item.start_time = Date(2024, 1, 31, 8, 0, 0);
    // A monthly repeat takes the start's day of the month, so a start on 31 Jan gives a by-day
    // pattern of type 4 holding 31.
    item.SetRepeat(KESTREL_IDS::REPEAT_MONTHLY, 2, until);
    const auto* monthly = static_cast<const MonthlyByDayData*>(item.recurrence.GetRecurrenceData());
    ASSERT_NE(monthly, nullptr);
    EXPECT_EQ(monthly->type, 4);
    EXPECT_EQ(Values(monthly->month_days), std::vector<int>{31});

    KESTREL_IDS::Repeat repeat = KESTREL_IDS::REPEAT_NONE;
    int interval = 0;
    COleDateTime end;
    item.GetRepeat(repeat, interval, end);
    EXPECT_EQ(repeat, KESTREL_IDS::REPEAT_MONTHLY);
    EXPECT_EQ(interval, 2);
    // The until date comes back unchanged as the end.
    EXPECT_EQ(end.m_dt, until.m_dt);

    item.SetRepeat(static_cast<KESTREL_IDS::Repeat>(5), 1, until);  // out of range: unchanged
    EXPECT_EQ(item.recurrence.GetRecurrenceData()->type, 4);

    // The other simple kinds and the pattern type each one must produce: daily 1, weekly 2, yearly
    // 6. Each row also checks that GetRepeat maps the pattern back with interval 3.
    const struct {
        KESTREL_IDS::Repeat repeat;
        int patternType;
    } rows[] = {{KESTREL_IDS::REPEAT_DAILY, 1},
                {KESTREL_IDS::REPEAT_WEEKLY, 2},
                {KESTREL_IDS::REPEAT_YEARLY, 6}};
    for (const auto& row : rows) {
        item.SetRepeat(row.repeat, 3, until);
        ASSERT_NE(item.recurrence.GetRecurrenceData(), nullptr);
        EXPECT_EQ(item.recurrence.GetRecurrenceData()->type, row.patternType);
        KESTREL_IDS::Repeat back = KESTREL_IDS::REPEAT_NONE;
        item.GetRepeat(back, interval, end);
        EXPECT_EQ(back, row.repeat);
        EXPECT_EQ(interval, 3);
    }

    // Kinds without a simple choice leave the caller's value.
    item.recurrence.SetYearlyByMonth(1, List({2}), List({3}), 0, nullptr);
    // Seeded with weekly so the test can see that GetRepeat left it alone for a yearly-by-month
    // pattern.
    KESTREL_IDS::Repeat untouched = KESTREL_IDS::REPEAT_WEEKLY;
    item.GetRepeat(untouched, interval, end);
    EXPECT_EQ(untouched, KESTREL_IDS::REPEAT_WEEKLY);

    // REPEAT_NONE drops the pattern, after which GetRepeat reports none, interval 0 and a null
    // end.
    item.SetRepeat(KESTREL_IDS::REPEAT_NONE, 1, until);
    EXPECT_EQ(item.recurrence.GetRecurrenceData(), nullptr);
    item.GetRepeat(repeat, interval, end);
    EXPECT_EQ(repeat, KESTREL_IDS::REPEAT_NONE);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(end.GetStatus(), COleDateTime::null);
}

// Only a single recognised name yields a non-zero code, and the name matches in any case. Two
// names give 0 even when one is known, and so do no names or an unknown name.
TEST(CalendarLists, CategoriesAndTheirCodes) {
    struct Row {
        std::vector<const char*> names;
        unsigned long code;
    } rows[] = {{{"birthday"}, 0x20000},
                {{"Appointment"}, 1},
                {{"ANNIVERSARY"}, 2},
                {{"Work", "BIRTHDAY"}, 0},
                {{}, 0},
                {{"Holiday"}, 0}};
    for (const Row& row : rows) {
        CCalendar item;
        for (const char* name : row.names) item.NewCategory(name);
        EXPECT_EQ(item.GetCategories(), row.code) << (row.names.empty() ? "" : row.names[0]);
    }

    CCalendar item;
    item.NewCategory(u"A");
    // With no argument a category with an empty name is still added and counted.
    item.NewCategory();
    EXPECT_EQ(item.GetCategoryCount(), 2);
    EXPECT_EQ(item.GetCategoryAt(0)->name, u"A");
    EXPECT_TRUE(item.GetCategoryAt(1)->name.IsEmpty());
    // An index equal to the count returns null, but a negative index throws; the empty attendee
    // list behaves the same way.
    EXPECT_EQ(item.GetCategoryAt(item.GetCategoryCount()), nullptr);
    EXPECT_THROW(item.GetCategoryAt(-1), CInvalidArgException);
    EXPECT_EQ(item.GetAttendeeAt(0), nullptr);
    EXPECT_THROW(item.GetAttendeeAt(-1), CInvalidArgException);
}

// Parsing splits on ';', drops empty pieces and keeps leading spaces. Joining writes each name
// followed by ';', so no attendees join to empty text.
TEST(CalendarLists, AttendeesParseAndJoin) {
    struct Row {
        const char* list;
        std::vector<std::string> names;
        const char* joined;
    } rows[] = {{"a;b", {"a", "b"}, "a;b;"},
                {"Ann;;Bob;", {"Ann", "Bob"}, "Ann;Bob;"},
                {" Ann", {" Ann"}, " Ann;"},
                {"", {}, ""},
                {";;", {}, ""}};
    for (const Row& row : rows) {
        CCalendar item;
        item.ParseAttendees(row.list);
        std::vector<std::string> names;
        for (int i = 0; i < item.GetAttendeeCount(); ++i)
            names.push_back(Utf8(item.GetAttendeeAt(i)->name));
        EXPECT_EQ(names, row.names) << row.list;
        EXPECT_EQ(Utf8(item.MakeAttendees2String()), row.joined) << row.list;
    }
    CCalendar item;
    item.NewAttendee(u"Zoe");
    // Parsing appends to the attendees already held instead of replacing them, so Zoe stays ahead
    // of Yan.
    item.ParseAttendees(u"Yan");
    EXPECT_EQ(Utf8(item.MakeAttendees2String()), "Zoe;Yan;");
}

// The setters append a new extension item on every call, and the getters read the first match. A
// second SetExpiry(5) is therefore stored, but GetExpiry still returns 3. With no items the
// defaults are expiry 0, tone -1 and an empty path.
TEST(CalendarExtensions, SettersAppendAndGettersReadTheFirst) {
    CCalendar item;
    EXPECT_EQ(item.GetExpiry(), 0);
    EXPECT_EQ(item.GetAlarmTone(), -1);
    EXPECT_TRUE(item.GetAlarmTonePath().IsEmpty());

    item.SetExpiry(3);
    item.SetExpiry(5);
    item.SetAlarmTone(7);
    item.SetAlarmTonePath(u"/tones/bell's.wav");
    EXPECT_EQ(item.GetExpiry(), 3);
    EXPECT_EQ(item.GetAlarmTone(), 7);
    EXPECT_EQ(Utf8(item.GetAlarmTonePath()), "/tones/bell's.wav");
    // Two expiry items plus one tone item and one path item make four.
    EXPECT_EQ(item.GetXItemCount(), 4);
    EXPECT_EQ(item.FindXItem(u"X-EXPIRY")->GetParams(), 0u);
    // Items made by the setters carry params 0 and tag -1.
    EXPECT_EQ(item.FindXItem(u"X-EXPIRY")->tag, -1);

    // Numbers are read as the leading digits of the stored text.
    CCalendar other;
    // Leading spaces are skipped and digits are read up to the first non-digit, so "  42abc" gives
    // 42, while "none" has no digits and gives 0.
    other.NewXItem(u"X-ALARMTONE", u"  42abc", 0, -1);
    other.NewXItem(u"X-EXPIRY", u"none", 0, -1);
    EXPECT_EQ(other.GetAlarmTone(), 42);
    EXPECT_EQ(other.GetExpiry(), 0);
}

// Each row changes one field of b and states whether the items must still be equal. Summary (case
// included), location, description, class and status count. Priority counts for kind 2 but not
// kind 1. Memo colour, start time and categories are ignored.
TEST(CalendarComparison, OnlyTheListedFieldsTakePart) {
    struct Row {
        const char* name;
        BYTE kind;
        std::function<void(CCalendar&)> change;
        bool equal;
    } rows[] = {
        {"todo priority", 2, [](CCalendar& c) { c.priority = 3; }, false},
        {"schedule priority", 1, [](CCalendar& c) { c.priority = 3; }, true},
        {"memo colour", 3, [](CCalendar& c) { c.color = u"PINK"; }, true},
        {"summary case", 1, [](CCalendar& c) { c.summary = u"MEETING"; }, false},
        {"location", 1, [](CCalendar& c) { c.location = u"elsewhere"; }, false},
        {"description", 3, [](CCalendar& c) { c.description = u"other"; }, false},
        {"class", 1, [](CCalendar& c) { c.item_class = 2; }, false},
        {"status", 2, [](CCalendar& c) { c.status = 1; }, false},
        {"start time", 1, [](CCalendar& c) { c.start_time = Date(2020, 1, 1); }, true},
        {"categories", 1, [](CCalendar& c) { c.NewCategory(u"X"); }, true},
    };
    for (const Row& row : rows) {
        CCalendar a;
        CCalendar b;
        // Both sides start identical, so only the change under test can differ.
        for (CCalendar* c : {&a, &b}) {
            c->calendar_type = row.kind;
            c->summary = u"Meeting";
            c->priority = 1;
        }
        row.change(b);
        EXPECT_EQ(a == b, row.equal) << row.name;
        // != must be the exact negation of ==.
        EXPECT_EQ(a != b, !row.equal) << row.name;
    }
}

// Clone must equal its source by == while owning its own recurrence data, extension items and
// lists, and it must start with a reference count of 1.
TEST(CalendarCopy, CloneIsEqualAndIndependent) {
    CCalendar source;
    source.id = 12;
    source.outlook_id = u"OL-1";
    source.calendar_type = 1;
    source.summary = u"Réunion 会议";
    source.start_time = Date(2024, 5, 6, 10, 0, 0);
    source.SetAlarmRunTime(20);
    source.reminder.SetType(4);
    source.NewCategory(u"BIRTHDAY");
    source.NewAttendee(u"Ann");
    source.SetExpiry(9);
    const COleDateTime end = Date(2024, 12, 31);
    source.recurrence.SetMonthlyByPos(1, List({2}), List({1, 3}), 0, &end);
    source.second_recurrence.SetYearlyByDay(1, List({100}), 0, nullptr);

    // Each recurrence kind is rebuilt, the Outlook form of yearly-by-day too.
    std::vector<std::function<void(CRecurrence&)>> patterns = {
        [](CRecurrence& r) { r.SetDaily(2, 5, nullptr); },
        [](CRecurrence& r) {
            const RecurrenceList days = List({1, 5});
            r.SetWeekly(2, 0, nullptr, &days);
        },
        [&](CRecurrence& r) {
            r.SetMonthlyByPos(1, List({2}), List({1, 3}), 0, &end);
        },
        [](CRecurrence& r) { r.SetMonthlyByDay(1, List({31}), 3, nullptr); },
        [](CRecurrence& r) { r.SetYearlyByMonth(1, List({2}), List({29}), 0, nullptr); },
        [](CRecurrence& r) {
            r.SetYearlyByDay_Outlook(1, List({11}), List({4}), List({4}), 0, nullptr);
        },
    };
    // Each pattern overwrites the primary recurrence before cloning, so every recurrence kind
    // passes through the copy once.
    for (const auto& pattern : patterns) {
        pattern(source.recurrence);
        CCalendar* clone = source.Clone();
        EXPECT_TRUE(*clone == source);
        ASSERT_NE(clone->recurrence.GetRecurrenceData(), nullptr);
        // Distinct pointers show that the recurrence data was duplicated, not shared.
        EXPECT_NE(clone->recurrence.GetRecurrenceData(), source.recurrence.GetRecurrenceData());
        EXPECT_TRUE(clone->recurrence == source.recurrence);
        // Comparing in both directions catches an equality that reads the kind-specific fields
        // from one side only.
        EXPECT_TRUE(source.recurrence == clone->recurrence);
        EXPECT_TRUE(clone->second_recurrence == source.second_recurrence);
        delete clone;
    }

    CCalendar* clone = source.Clone();
    EXPECT_EQ(clone->id, 12);
    EXPECT_EQ(clone->outlook_id, source.outlook_id);
    EXPECT_EQ(clone->GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    EXPECT_TRUE(clone->reminder == source.reminder);
    EXPECT_EQ(clone->reminder.alarm_time.m_dt, source.reminder.alarm_time.m_dt);
    EXPECT_EQ(clone->GetCategoryCount(), 1);
    EXPECT_EQ(clone->GetCategoryAt(0)->name, u"BIRTHDAY");
    EXPECT_EQ(Utf8(clone->MakeAttendees2String()), "Ann;");
    EXPECT_EQ(clone->GetExpiry(), 9);
    EXPECT_NE(clone->FindXItem(u"X-EXPIRY"), source.FindXItem(u"X-EXPIRY"));
    EXPECT_EQ(clone->m_dwRef, 1);

    // The clone's category list, attendee name, recurrence and alarm are all changed. The source
    // must keep its own values, which fails if any member was copied shallowly.
    clone->NewCategory(u"Extra");
    clone->GetAttendeeAt(0)->name = u"Changed";
    clone->recurrence.ResetRecurrenceData();
    clone->SetAlarmOff();
    EXPECT_EQ(source.GetCategoryCount(), 1);
    EXPECT_EQ(Utf8(source.MakeAttendees2String()), "Ann;");
    EXPECT_NE(source.recurrence.GetRecurrenceData(), nullptr);
    EXPECT_EQ(source.GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    delete clone;

    // Assigning over an item replaces what it held.
    CCalendar target;
    target.NewCategory(u"Old");
    target.recurrence.SetDaily(1, 0, nullptr);
    CCalendar empty;
    // Assigning from an empty item must clear the categories and drop the recurrence, not merge
    // them.
    target = empty;
    EXPECT_EQ(target.GetCategoryCount(), 0);
    EXPECT_EQ(target.recurrence.GetRecurrenceData(), nullptr);
}

// Alarm times compare to the minute, so 08:30:05 equals 08:30:55 but not 08:31:00. Two
// switched-off reminders are equal until their value types differ.
TEST(CalendarReminder, ComparesAlarmTimesToTheMinute) {
    CCalendar a;
    CCalendar b;
    a.SetAlarmDateTime(Date(2024, 2, 2, 8, 30, 5));
    b.SetAlarmDateTime(Date(2024, 2, 2, 8, 30, 55));
    EXPECT_TRUE(a.reminder == b.reminder);
    b.SetAlarmDateTime(Date(2024, 2, 2, 8, 31, 0));
    EXPECT_TRUE(a.reminder != b.reminder);
    a.SetAlarmOff();
    b.SetAlarmOff();
    EXPECT_TRUE(a.reminder == b.reminder);
    b.reminder.SetValueType(3);
    EXPECT_FALSE(a.reminder == b.reminder);
}

}  // namespace
