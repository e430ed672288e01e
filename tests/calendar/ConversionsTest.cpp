// Conversions between item values and stored codes, with the packing of
// recurrence patterns into one integer.
#include "CalendarTestSupport.h"

using namespace calendar_test;

namespace {

// Loading maps the six known codes to names and every other code to YELLOW. Storing matches names
// in any case and falls back to the YELLOW code for empty or unknown names.
TEST(MemoColor, NamesAndCodes) {
    const struct {
        unsigned long code;
        const char* name;
    } loads[] = {{0xF2EDAA, "YELLOW"}, {0xF7A7AC, "RED"},   {0xCCEAFF, "BLUE"},
                 {0xF9D8B1, "ORANGE"}, {0xB8E6E2, "GREEN"}, {0xFFD9DB, "PINK"},
                 {0, "YELLOW"},        {1, "YELLOW"},       {0xFFFFFF, "YELLOW"}};
    for (const auto& row : loads) {
        EXPECT_EQ(Utf8(ConvertMemoColor_DB2Calendar(row.code)), row.name) << row.code;
    }
    const struct {
        const char* name;
        unsigned long code;
    } stores[] = {{"Green", 0xB8E6E2}, {"pink", 0xFFD9DB},   {"RED", 0xF7A7AC},
                  {"", 0xF2EDAA},      {"purple", 0xF2EDAA}, {"BLUE", 0xCCEAFF}};
    for (const auto& row : stores) {
        EXPECT_EQ(ConvertMemoColor_Calendar2DB(row.name), row.code) << row.name;
    }
}

// Stored values 1 to 4 load as 1, 5 as 2, 6 to 9 as 3, and 0 or anything above 9 as 2. Storing
// maps 1, 2 and 3 to 1, 5 and 9, and any other value to 5.
TEST(Priority, BothDirections) {
    const struct {
        unsigned long stored;
        int calendar;
    } loads[] = {{0, 2}, {1, 1}, {4, 1}, {5, 2}, {6, 3}, {9, 3}, {10, 2}, {0xFFFFFFFF, 2}};
    for (const auto& row : loads) {
        EXPECT_EQ(ConvertPriority_DB2Calendar(row.stored), row.calendar) << row.stored;
    }
    const struct {
        int calendar;
        unsigned long stored;
    } stores[] = {{1, 1}, {2, 5}, {3, 9}, {0, 5}, {-1, 5}, {4, 5}};
    for (const auto& row : stores) {
        EXPECT_EQ(ConvertPriority_Calendar2DB(row.calendar), row.stored) << row.calendar;
    }
}

// Types 3 and 4 swap, while 0 to 2, 5 and 6 pass through and anything else becomes 0. Because the
// swap is symmetric, one table checks both directions.
TEST(RecurrenceType, SwapsTheMonthlyKindsAndIsItsOwnInverse) {
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3},
                               {5, 5}, {6, 6}, {7, 0}, {-1, 0}};
    for (const auto& row : expected) {
        EXPECT_EQ(ConvertRecurrenceType_Calendar2DB(row[0]), row[1]) << row[0];
        EXPECT_EQ(ConvertRecurrenceType_DB2Calendar(row[0]), row[1]) << row[0];
    }
}

TEST(RecurrenceWeek, BitsAndLists) {
    int mask = 0x100;  // ORed into, not cleared
    // Days 1 and 5 set bits 1<<1 and 1<<5, which make 0x22. Day 7 and day -1 fall outside 0 to 6
    // and set nothing.
    ConvertRecurrenceWeek_Calendar2Outlook(List({1, 5, 7, -1}), mask);
    EXPECT_EQ(mask, 0x100 | 0x22);

    RecurrenceList days;
    // Only bits 0 to 6 are read, so the extra 0x80 adds no day.
    ConvertRecurrenceWeek_Outlook2Calendar(0x7F | 0x80, days);
    EXPECT_EQ(Values(days), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Packing, then unpacking under the stored type, gives the pattern back.
TEST(RecurrenceValue, WorkedNumbersPackAndUnpack) {
    CCalendar item;
    const RecurrenceList monFri = List({1, 5});
    item.recurrence.SetWeekly(2, 0, nullptr, &monFri);
    // 0x222 is interval 2 shifted by 8 (0x200) plus the day bits 0x22.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 0x222);
    CCalendar back;
    ConvertRecurrenceValue_DB2Calendar(&back, 2, 0x222, 0, NullDate());
    EXPECT_TRUE(back.recurrence == item.recurrence);
    EXPECT_TRUE(item.recurrence == back.recurrence);

    item.recurrence.SetMonthlyByPos(1, List({2}), List({2}), 0, nullptr);
    // 0x484 is interval 1 at bit 10 (0x400), position 2 stored as 1 at bit 7 (0x80), and weekday 2
    // as bit 0x4.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 0x484);
    ConvertRecurrenceValue_DB2Calendar(&back, 4, 0x484, 0, NullDate());
    const auto* pos = static_cast<const MonthlyByPosData*>(back.recurrence.GetRecurrenceData());
    ASSERT_EQ(pos->type, 3);
    EXPECT_EQ(Values(pos->positions), std::vector<int>{2});
    EXPECT_EQ(Values(pos->week_days), std::vector<int>{2});
    EXPECT_EQ(pos->interval, 1);

    item.recurrence.SetMonthlyByPos(40, List({2}), List({2}), 0, nullptr);
    ConvertRecurrenceValue_DB2Calendar(&back, 4, ConvertRecurrenceValue_Calendar2DB(&item), 0,
                                       NullDate());
    // An interval of 40 does not fit the packed field and comes back as 8, the low bits of 40.
    EXPECT_EQ(back.recurrence.GetRecurrenceData()->interval, 8);

    // A zero value for yearly by month unpacks as month 1, day 1 and interval 1, not as zeros.
    ConvertRecurrenceValue_DB2Calendar(&back, 5, 0, 0, NullDate());
    const auto* ym = static_cast<const YearlyByMonthData*>(back.recurrence.GetRecurrenceData());
    ASSERT_EQ(ym->type, 5);
    EXPECT_EQ(Values(ym->months), std::vector<int>{1});
    EXPECT_EQ(Values(ym->month_days), std::vector<int>{1});
    EXPECT_EQ(ym->interval, 1);
}

// Each kind the packing can carry survives a pack and unpack with its stored type.
TEST(RecurrenceValue, EveryKindRoundTrips) {
    const std::function<void(CRecurrence&)> patterns[] = {
        [](CRecurrence& r) { r.SetDaily(3, 4, nullptr); },
        [](CRecurrence& r) {
            const RecurrenceList days = List({0, 6});
            r.SetWeekly(5, 0, nullptr, &days);
        },
        [](CRecurrence& r) { r.SetMonthlyByPos(2, List({5}), List({3}), 0, nullptr); },
        [](CRecurrence& r) { r.SetMonthlyByDay(6, List({17}), 0, nullptr); },
        [](CRecurrence& r) { r.SetYearlyByMonth(2, List({11}), List({30}), 0, nullptr); },
        [](CRecurrence& r) {
            r.SetYearlyByDay_Outlook(3, List({9}), List({4}), List({1}), 0, nullptr);
        },
    };
    for (const auto& pattern : patterns) {
        CCalendar item;
        pattern(item.recurrence);
        const RecurrenceData* data = item.recurrence.GetRecurrenceData();
        CCalendar back;
        // The stored type comes from the same type conversion, and the count is passed beside the
        // packed value.
        ConvertRecurrenceValue_DB2Calendar(&back, ConvertRecurrenceType_Calendar2DB(data->type),
                                           ConvertRecurrenceValue_Calendar2DB(&item), data->count,
                                           NullDate());
        EXPECT_TRUE(back.recurrence == item.recurrence) << "type " << data->type;
        EXPECT_TRUE(item.recurrence == back.recurrence) << "type " << data->type;
    }
}

TEST(RecurrenceValue, ClampsAndDefaults) {
    CCalendar item;
    item.start_time = Date(2024, 6, 10, 12, 0, 0);
    item.recurrence.SetYearlyByMonth(1, List({13}), List({40}), 0, nullptr);
    // Month 13 and day 40 are out of range and are both stored as 1, giving 1<<16 | 1<<8 | 1.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 1 << 16 | 1 << 8 | 1);

    item.recurrence.SetMonthlyByPos(1, List({9}), List({}), 0, nullptr);  // position out of range
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 1 << 10);

    item.recurrence.SetYearlyByDay_Outlook(2, List({0}), List({3}), List({6}), 0, nullptr);
    // Month 0 is stored as 1 at bit 10, position 3 as 2 at bit 7, weekday 6 as bit 0x40, and
    // interval 2 at bit 16.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 2 << 16 | 1 << 10 | 2 << 7 | 0x40);

    item.recurrence.SetMonthlyByDay(3, List({}), 0, nullptr);
    // With no day listed, monthly by day stores only the interval, and the start's day is not
    // filled in.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 3 << 8);

    item.recurrence.ResetRecurrenceData();
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 0);  // no pattern
}

TEST(RecurrenceValue, UnpackingEndsAndUnknownTypes) {
    CCalendar item;
    const COleDateTime end = Date(2026, 7, 1);
    // A count of -1 and a valid end date are copied into the pattern as given.
    ConvertRecurrenceValue_DB2Calendar(&item, 1, 2, -1, end);
    EXPECT_EQ(item.recurrence.GetRecurrenceData()->end.m_dt, end.m_dt);
    EXPECT_EQ(item.recurrence.GetRecurrenceData()->count, -1);

    for (const COleDateTime& notValid : {NullDate(), InvalidDate()}) {
        // Null and invalid end dates both become a null end.
        ConvertRecurrenceValue_DB2Calendar(&item, 1, 2, 3, notValid);
        EXPECT_EQ(item.recurrence.GetRecurrenceData()->end.GetStatus(), COleDateTime::null);
    }

    ConvertRecurrenceValue_DB2Calendar(&item, 3, 0, 0,
                                       NullDate());  // weekly-style interval 0 stays
    const auto* md = static_cast<const MonthlyByDayData*>(item.recurrence.GetRecurrenceData());
    // Stored type 3 loads as monthly by day. A zero value keeps interval 0 here, while the day
    // still defaults to 1.
    EXPECT_EQ(md->interval, 0);
    EXPECT_EQ(Values(md->month_days), std::vector<int>{1});

    // Stored types 0 and 7 clear the existing pattern instead of leaving it in place.
    for (int type : {0, 7}) {
        item.recurrence.SetDaily(1, 0, nullptr);
        ConvertRecurrenceValue_DB2Calendar(&item, type, 5, 0, NullDate());
        EXPECT_EQ(item.recurrence.GetRecurrenceData(), nullptr) << type;
    }
}

// A yearly-by-month pattern without days stores the day of the start time in
// local time, which differs from the UTC day in these zones.
struct LocalDayCase {
    const char* zone;
    COleDateTime startUtc;
    int localDay;
};

class YearlyByMonthLocalDay : public ::testing::TestWithParam<LocalDayCase> {};

TEST_P(YearlyByMonthLocalDay, TakesTheLocalDay) {
    const LocalDayCase& c = GetParam();
    // TZ is set for this case only, and the conversion reads it when called.
    ScopedTz tz(c.zone);
    CCalendar item;
    item.start_time = c.startUtc;
    item.recurrence.SetYearlyByMonth(1, List({3}), List({}), 0, nullptr);
    // Guards that each case really falls on another day in UTC, so passing cannot come from the
    // UTC day.
    ASSERT_NE(c.startUtc.GetDay(), c.localDay);
    // Interval 1 at bit 16, month 3 at bit 8, and the local day in the low bits.
    EXPECT_EQ(ConvertRecurrenceValue_Calendar2DB(&item), 1 << 16 | 3 << 8 | c.localDay);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, YearlyByMonthLocalDay,
    ::testing::Values(LocalDayCase{"Pacific/Kiritimati", Date(2024, 3, 15, 20, 0, 0), 16},
                      LocalDayCase{"Pacific/Pago_Pago", Date(2024, 3, 15, 5, 0, 0), 14},
                      LocalDayCase{"Australia/Sydney", Date(2024, 1, 15, 20, 0, 0), 16}));

TEST(AlarmConversions, BothDirections) {
    CCalendar item;
    item.start_time = Date(2024, 4, 1, 9, 0, 0);
    // With no alarm both conversions give zero, the date being a valid zero and not a null one.
    EXPECT_EQ(ConvertAlarmRuntime_Calendar2DB(&item), 0);  // no alarm
    EXPECT_EQ(ConvertAlarmDate_Calendar2DB(&item).m_dt, 0.0);
    EXPECT_EQ(ConvertAlarmDate_Calendar2DB(&item).GetStatus(), COleDateTime::valid);

    ConvertAlarmRuntime_DB2Calendar(&item, 25);
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    EXPECT_EQ(ConvertAlarmRuntime_Calendar2DB(&item), 25);
    // 25 minutes before the 09:00 start gives 08:35.
    EXPECT_EQ(Utf8(ConvertAlarmDate_Calendar2DB(&item).Format()), "2024-04-01 08:35:00");

    ConvertAlarmDate_DB2Calendar(&item, Date(2024, 4, 1, 8, 0, 0));
    EXPECT_EQ(item.GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
    // A fixed-time alarm stores a run time of 0 even though it is an hour before the start.
    EXPECT_EQ(ConvertAlarmRuntime_Calendar2DB(&item), 0);
    EXPECT_EQ(Utf8(ConvertAlarmDate_Calendar2DB(&item).Format()), "2024-04-01 08:00:00");
}

}  // namespace
