// iCalendar out: the six pattern kinds as RRULE, the kept rule, exception dates
// and times in the item's zone (a weekly 09:00 meeting stays at 09:00 local on
// both sides of the daylight-saving changes).
#include <gtest/gtest.h>

#include <QString>

#include <functional>

#include <ZPDataMgr.h>

namespace {

// A name for the test, a setter that fills the pattern, and the RRULE value RecurrenceRule must
// produce from it.
struct RuleCase {
    const char* name;
    std::function<void(CCalendar&)> fill;
    const char* rule;
};

// Builds a RecurrenceList from literal values, in the order given.
RecurrenceList List(std::initializer_list<int> values) {
    RecurrenceList list;
    for (int v : values) list.Add(v);
    return list;
}

// The UNTIL time, in UTC; it goes out unchanged as 20270630T070000Z.
const COleDateTime kUntil(2027, 6, 30, 7, 0, 0);

// Day numbers count from 0 for Sunday, so 1 and 3 are MO and WE, 2 is TU and 5 is FR. The monthly
// position 5 goes out as -1. When both a count and an until are set, only COUNT is written. Kept
// rule text is written instead of the packed pattern, which holds 31.
const RuleCase kRuleCases[] = {
    {"Daily", [](CCalendar& c) { c.recurrence.SetDaily(1, 0, nullptr); }, "FREQ=DAILY"},
    {"DailyEveryThirdTenTimes", [](CCalendar& c) { c.recurrence.SetDaily(3, 10, nullptr); },
     "FREQ=DAILY;INTERVAL=3;COUNT=10"},
    {"WeeklyWithDays",
     [](CCalendar& c) {
         const RecurrenceList days = List({1, 3});
         c.recurrence.SetWeekly(2, 0, &kUntil, &days);
     },
     "FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=2;UNTIL=20270630T070000Z"},
    {"MonthlySecondTuesday",
     [](CCalendar& c) { c.recurrence.SetMonthlyByPos(1, List({2}), List({2}), 0, nullptr); },
     "FREQ=MONTHLY;BYDAY=2TU"},
    {"MonthlyLastFriday",
     [](CCalendar& c) { c.recurrence.SetMonthlyByPos(1, List({5}), List({5}), 0, nullptr); },
     "FREQ=MONTHLY;BYDAY=-1FR"},
    {"MonthlyOnThe15th",
     [](CCalendar& c) { c.recurrence.SetMonthlyByDay(1, List({15}), 12, nullptr); },
     "FREQ=MONTHLY;BYMONTHDAY=15;COUNT=12"},
    {"YearlyByMonth",
     [](CCalendar& c) { c.recurrence.SetYearlyByMonth(1, List({3}), List({21}), 0, nullptr); },
     "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=21"},
    {"YearlyFourthThursdayOfNovember",
     [](CCalendar& c) {
         c.recurrence.SetYearlyByDay_Outlook(1, List({11}), List({4}), List({4}), 0, nullptr);
     },
     "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH"},
    {"YearlyByYearDay",
     [](CCalendar& c) { c.recurrence.SetYearlyByDay(1, List({100}), 0, nullptr); },
     "FREQ=YEARLY;BYYEARDAY=100"},
    {"CountWinsOverUntil", [](CCalendar& c) { c.recurrence.SetDaily(1, 5, &kUntil); },
     "FREQ=DAILY;COUNT=5"},
    {"KeptRuleGoesOutVerbatim",
     [](CCalendar& c) {
         c.recurrence.SetMonthlyByDay(1, List({31}), 0, nullptr);
         c.recurrence_rule = u"FREQ=MONTHLY;BYMONTHDAY=-1";
     },
     "FREQ=MONTHLY;BYMONTHDAY=-1"},
    {"NoPattern", [](CCalendar&) {}, ""},
};

class ICalendarRule : public ::testing::TestWithParam<RuleCase> {};

// Each case fills a fresh scheduled item starting 5 January 2027 08:00 and compares its whole
// RRULE value as a string, so the order of the pieces counts here.
TEST_P(ICalendarRule, IsTheRRuleOfThePattern) {
    CCalendar item;
    item.calendar_type = calendar_kind::kSchedule;
    item.start_time = COleDateTime(2027, 1, 5, 8, 0, 0);
    GetParam().fill(item);
    EXPECT_EQ(QString::fromUtf8(ical::RecurrenceRule(item)), QString::fromUtf8(GetParam().rule));
}

// Each case is named after its name field, which gtest requires to contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ICalendarRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A weekly Monday 09:00 meeting made in each zone (stored in UTC), with the
// meeting after the spring change skipped: every time goes out as 09:00 local.
struct ZoneCase {
    // A zone, a Monday-series start and an exception date, both stored in UTC, and the EXDATE line
    // that must be written.
    const char* zone;
    COleDateTime startUtc;      // Monday 1 March 2027, 09:00 local
    COleDateTime exceptionUtc;  // the Monday after the spring change, 09:00 local
    const char* exdate;
};
// Berlin is UTC+1 on 1 March and UTC+2 on 5 April, so 08:00 and 07:00 UTC both go out as 09:00.
// New York is UTC-5 on 1 March and UTC-4 on 15 March, the day after its change, so 14:00 and 13:00
// UTC both go out as 09:00.
const ZoneCase kZoneCases[] = {
    {"Europe/Berlin", COleDateTime(2027, 3, 1, 8, 0, 0), COleDateTime(2027, 4, 5, 7, 0, 0),
     "EXDATE;TZID=Europe/Berlin:20270405T090000"},
    {"America/New_York", COleDateTime(2027, 3, 1, 14, 0, 0), COleDateTime(2027, 3, 15, 13, 0, 0),
     "EXDATE;TZID=America/New_York:20270315T090000"},
};

TEST(ICalendarWrite, TimesAndExceptionDatesInTheItemsZone) {
    for (const ZoneCase& zone : kZoneCases) {
        CCalendar item;
        item.calendar_type = calendar_kind::kSchedule;
        item.obj_uid = u"meeting";
        item.summary = u"Weekly; meeting";
        item.time_zone_id = CString(QString::fromLatin1(zone.zone));
        item.start_time = zone.startUtc;
        item.end_time = zone.startUtc + COleDateTimeSpan(0, 1, 0, 0);
        const RecurrenceList monday = List({1});
        item.recurrence.SetWeekly(1, 0, nullptr, &monday);
        item.exception_dates.Add(zone.exceptionUtc);
        // The item has a zone, so the export must carry a VTIMEZONE with that TZID, and it must
        // write local times with TZID parameters.
        const QString text = QString::fromUtf8(ical::WriteCalendar({&item}));
        const QString tzid = QStringLiteral("TZID=%1:").arg(zone.zone);
        EXPECT_TRUE(text.contains(QStringLiteral("BEGIN:VTIMEZONE\r\nTZID:%1\r\n").arg(zone.zone)))
            << text.toStdString();
        EXPECT_TRUE(text.contains("DTSTART;" + tzid + "20270301T090000\r\n")) << zone.zone;
        EXPECT_TRUE(text.contains("DTEND;" + tzid + "20270301T100000\r\n")) << zone.zone;
        EXPECT_TRUE(text.contains(QString::fromLatin1(zone.exdate) + "\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("RRULE:FREQ=WEEKLY;BYDAY=MO\r\n")) << zone.zone;
        // A semicolon in SUMMARY must be escaped with a backslash.
        EXPECT_TRUE(text.contains("SUMMARY:Weekly\\; meeting\r\n")) << zone.zone;
        EXPECT_TRUE(text.contains("UID:meeting\r\n")) << zone.zone;
    }
}

TEST(ICalendarWrite, KindsAllDayPriorityColourAndAlarms) {
    CCalendar allday;
    allday.calendar_type = calendar_kind::kSchedule;
    allday.time_zone_id = u"Europe/Berlin";
    allday.allday = 1;
    // An all-day start stored at 00:00 UTC of the day goes out as DTSTART with a DATE value.
    allday.start_time = COleDateTime(2027, 3, 21, 0, 0, 0);  // all-day: 00:00 UTC of the day
    // An end that is not midnight goes out as the next day's date, and the exact end is kept in
    // X-ZP-END.
    allday.end_time = COleDateTime(2027, 3, 21, 1, 0, 0);    // an end that is no midnight
    allday.SetAlarmRunTime(15);
    CCalendar todo;
    todo.calendar_type = calendar_kind::kTodo;
    todo.time_zone_id = u"Europe/Berlin";
    todo.start_time = COleDateTime(2027, 1, 4, 9, 0, 0);
    // 17:00 UTC on 8 January is 18:00 in Berlin (UTC+1), which is why DUE reads 180000.
    todo.todo_end_time = COleDateTime(2027, 1, 8, 17, 0, 0);
    // The stored priority 3 must go out as PRIORITY:9.
    todo.priority = 3;
    // An alarm at an absolute time goes out as a TRIGGER with a DATE-TIME value in UTC, while the
    // 15-minute relative alarm goes out as -PT15M.
    todo.SetAlarmDateTime(COleDateTime(2027, 1, 8, 8, 0, 0));
    CCalendar memo;
    memo.calendar_type = calendar_kind::kMemo;
    // A memo goes out as a VJOURNAL, its colour in lowercase and its newline escaped as \n.
    memo.color = u"ORANGE";
    memo.description = u"A note\nover two lines";
    const QString text = QString::fromUtf8(ical::WriteCalendar({&allday, &todo, &memo}));
    const char* const expected[] = {
        "BEGIN:VEVENT",
        "DTSTART;VALUE=DATE:20270321",
        "DTEND;VALUE=DATE:20270322",
        "X-ZP-END:20270321T010000Z",
        "TRIGGER:-PT15M",
        "BEGIN:VTODO",
        "DUE;TZID=Europe/Berlin:20270108T180000",
        "PRIORITY:9",
        "TRIGGER;VALUE=DATE-TIME:20270108T080000Z",
        "BEGIN:VJOURNAL",
        "COLOR:orange",
        "DESCRIPTION:A note\\nover two lines",
    };
    // Each line is checked on its own, so the order of the lines and components is not tested.
    for (const char* line : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(line) + "\r\n")) << line << "\n"
                                                                     << text.toStdString();
}

}  // namespace
