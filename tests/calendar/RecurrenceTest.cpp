// The recurrence model: sorted insertion, setters replacing the pattern, and
// the equality rules per kind.
#include "CalendarTestSupport.h"

using namespace calendar_test;

namespace {

struct SortCase {
    const char* name;
    std::vector<int> input;
    std::vector<int> expected;
};

class SortedInsertion : public ::testing::TestWithParam<SortCase> {};

// The same input list goes through two setters, and both copies must come out ascending with
// repeats dropped. For example, {3, 1, 3, 5} must become {1, 3, 5}, and an empty list must stay
// empty.
TEST_P(SortedInsertion, KeepsListsAscendingWithoutDuplicates) {
    const SortCase& c = GetParam();
    RecurrenceList input;
    for (int v : c.input) input.Add(v);

    CCalendar item;
    // The arguments are interval 1, count 0 and no end date (nullptr), with the day list passed
    // last by pointer.
    item.recurrence.SetWeekly(1, 0, nullptr, &input);
    const auto* weekly = static_cast<const WeeklyData*>(item.recurrence.GetRecurrenceData());
    EXPECT_EQ(Values(weekly->week_days), c.expected);

    // SetMonthlyByDay takes the list by reference before the count and end. It replaces the weekly
    // pattern, so the cast below reads the new monthly data.
    item.recurrence.SetMonthlyByDay(1, input, 0, nullptr);
    const auto* monthly = static_cast<const MonthlyByDayData*>(item.recurrence.GetRecurrenceData());
    EXPECT_EQ(Values(monthly->month_days), c.expected);
}

// The name generator makes each case name the test's suffix, so names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, SortedInsertion,
                         ::testing::Values(SortCase{"repeated", {3, 1, 3, 5}, {1, 3, 5}},
                                           SortCase{"reversed", {31, 1}, {1, 31}},
                                           SortCase{"empty", {}, {}},
                                           SortCase{"descending", {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
                                           SortCase{"middle", {1, 9, 5, 7, 5}, {1, 5, 7, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each setter stores its own kind number in type, e.g. 3 for positional monthly and 5 for yearly
// by month. Each keeps interval, count and end, and keeps every list it takes in ascending order.
TEST(RecurrenceSetters, EachSetterFillsItsKindAndFields) {
    CCalendar item;
    CRecurrence& r = item.recurrence;
    const COleDateTime end = Date(2030, 1, 2, 3, 4, 5);

    // The arguments are interval 2, positions {3, 1}, week days {5, 0}, count 4 and an end date.
    // They must come back as interval 2, count 4, the same end value, positions {1, 3} and days
    // {0, 5}.
    r.SetMonthlyByPos(2, List({3, 1}), List({5, 0}), 4, &end);
    const auto* pos = static_cast<const MonthlyByPosData*>(r.GetRecurrenceData());
    EXPECT_EQ(pos->type, 3);
    EXPECT_EQ(pos->interval, 2);
    EXPECT_EQ(pos->count, 4);
    EXPECT_EQ(pos->end.m_dt, end.m_dt);
    EXPECT_EQ(Values(pos->positions), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(pos->week_days), (std::vector<int>{0, 5}));

    r.SetYearlyByMonth(3, List({12, 2}), List({28, 1}), 0, nullptr);
    const auto* ym = static_cast<const YearlyByMonthData*>(r.GetRecurrenceData());
    EXPECT_EQ(ym->type, 5);
    EXPECT_EQ(Values(ym->months), (std::vector<int>{2, 12}));
    EXPECT_EQ(Values(ym->month_days), (std::vector<int>{1, 28}));

    // The plain yearly-by-day form fills year_days and leaves months empty. The _Outlook form
    // below fills months, positions and week days and leaves year_days empty, so both forms share
    // YearlyByDayData without overlapping fields.
    r.SetYearlyByDay(1, List({200, 10}), 0, nullptr);
    const auto* yd = static_cast<const YearlyByDayData*>(r.GetRecurrenceData());
    EXPECT_EQ(Values(yd->year_days), (std::vector<int>{10, 200}));
    EXPECT_TRUE(yd->months.IsEmpty());

    r.SetYearlyByDay_Outlook(1, List({6}), List({2}), List({4}), 0, nullptr);
    yd = static_cast<const YearlyByDayData*>(r.GetRecurrenceData());
    EXPECT_TRUE(yd->year_days.IsEmpty());
    EXPECT_EQ(Values(yd->months), (std::vector<int>{6}));
    EXPECT_EQ(Values(yd->positions), (std::vector<int>{2}));
    EXPECT_EQ(Values(yd->week_days), (std::vector<int>{4}));
}

TEST(RecurrenceSetters, ReplaceThePreviousPatternEntirely) {
    CCalendar item;
    CRecurrence& r = item.recurrence;
    const COleDateTime end = Date(2031, 5, 6);
    // A yearly pattern with count 7 and an end date comes first, so the checks after SetDaily show
    // that none of its fields survive the replacement.
    r.SetYearlyByDay(2, List({3}), 7, &end);

    r.SetDaily(4, 9, nullptr);
    const RecurrenceData* data = r.GetRecurrenceData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, 1);
    EXPECT_EQ(data->interval, 4);
    EXPECT_EQ(data->count, 9);
    // A nullptr end gives an end with null status. EndKeepsValueAndStatus covers a passed end that
    // is invalid.
    EXPECT_EQ(data->end.GetStatus(), COleDateTime::null);

    // With a null day list, the weekly pattern holds an empty week_days list.
    r.SetWeekly(1, 0, nullptr, nullptr);
    EXPECT_TRUE(static_cast<const WeeklyData*>(r.GetRecurrenceData())->week_days.IsEmpty());

    r.ResetRecurrenceData();
    EXPECT_EQ(r.GetRecurrenceData(), nullptr);
    // A second reset, with no pattern held, must leave the data null as well.
    r.ResetRecurrenceData();  // nothing to destroy
    EXPECT_EQ(r.GetRecurrenceData(), nullptr);
}

// An invalid end passed in keeps its invalid status rather than being turned into null or valid.
TEST(RecurrenceSetters, EndKeepsValueAndStatus) {
    CCalendar item;
    const COleDateTime invalid = InvalidDate();
    item.recurrence.SetDaily(1, 0, &invalid);
    EXPECT_EQ(item.recurrence.GetRecurrenceData()->end.GetStatus(), COleDateTime::invalid);
}

// Equality: each row builds two holders and states the expected results of
// a == b and b == a.
struct EqualityCase {
    const char* name;
    std::function<void(CRecurrence&)> a;
    std::function<void(CRecurrence&)> b;
    // The expected result of a == b, given apart from bEqualsA so that one-sided rules can be
    // stated.
    bool aEqualsB;
    bool bEqualsA;
};

class RecurrenceEquality : public ::testing::TestWithParam<EqualityCase> {};

// Checks == in both directions and != once. Any asymmetric rule shows up as differing aEqualsB and
// bEqualsA, and != must always be the exact negation of a == b.
TEST_P(RecurrenceEquality, FollowsTheRuleOfTheLeftKind) {
    const EqualityCase& c = GetParam();
    CCalendar first;
    CCalendar second;
    // An empty function leaves that holder with no pattern at all. This is how the
    // BothWithoutPattern and WithAndWithout rows are built.
    if (c.a)
        c.a(first.recurrence);
    if (c.b)
        c.b(second.recurrence);
    EXPECT_EQ(first.recurrence == second.recurrence, c.aEqualsB);
    EXPECT_EQ(first.recurrence != second.recurrence, !c.aEqualsB);
    EXPECT_EQ(second.recurrence == first.recurrence, c.bEqualsA);
}

// Shared end dates for the end rows. In BothEndsInvalid, two patterns with kInvalid ends compare
// unequal even to each other, while two null ends (BothEndsNull) compare equal.
const COleDateTime kInvalid = InvalidDate();
const COleDateTime kEnd = Date(2030, 6, 1);

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecurrenceEquality,
    ::testing::Values(
        EqualityCase{"BothWithoutPattern", nullptr, nullptr, true, true},
        EqualityCase{"WithAndWithout", [](CRecurrence& r) { r.SetDaily(1, 0, nullptr); }, nullptr,
                     false, false},
        EqualityCase{"WeeklyOneSided",
                     [](CRecurrence& r) {
                         // WeeklyOneSided: the left side {1} equals the right side {1, 2}, but the
                         // right side does not equal the left, so the expected results are true
                         // then false.
                         const RecurrenceList days = List({1});
                         r.SetWeekly(1, 0, nullptr, &days);
                     },
                     [](CRecurrence& r) {
                         const RecurrenceList days = List({1, 2});
                         r.SetWeekly(1, 0, nullptr, &days);
                     },
                     true, false},
        EqualityCase{
            "YearlyByMonthIgnoresDays",
            [](CRecurrence& r) { r.SetYearlyByMonth(1, List({3}), List({1}), 0, nullptr); },
            [](CRecurrence& r) { r.SetYearlyByMonth(1, List({3}), List({9}), 0, nullptr); }, true,
            true},
        EqualityCase{
            "YearlyByMonthComparesMonths",
            [](CRecurrence& r) { r.SetYearlyByMonth(1, List({3}), List({1}), 0, nullptr); },
            [](CRecurrence& r) { r.SetYearlyByMonth(1, List({4}), List({1}), 0, nullptr); }, false,
            false},
        EqualityCase{"OutlookFormIgnoresMonths",
                     [](CRecurrence& r) {
                         // Months 1 and 7 differ while positions and week days match, and the row
                         // expects equality both ways, so this form's months play no part in the
                         // comparison.
                         r.SetYearlyByDay_Outlook(1, List({1}), List({2}), List({3}), 0, nullptr);
                     },
                     [](CRecurrence& r) {
                         r.SetYearlyByDay_Outlook(1, List({7}), List({2}), List({3}), 0, nullptr);
                     },
                     true, true},
        EqualityCase{"MonthlyByPosComparesPositions",
                     [](CRecurrence& r) { r.SetMonthlyByPos(1, List({2}), List({3}), 0, nullptr); },
                     [](CRecurrence& r) { r.SetMonthlyByPos(1, List({4}), List({3}), 0, nullptr); },
                     false, false},
        EqualityCase{
            "DifferentKinds", [](CRecurrence& r) { r.SetMonthlyByDay(1, List({5}), 0, nullptr); },
            [](CRecurrence& r) { r.SetYearlyByDay(1, List({5}), 0, nullptr); }, false, false},
        EqualityCase{"DifferentCount", [](CRecurrence& r) { r.SetDaily(1, 3, nullptr); },
                     [](CRecurrence& r) { r.SetDaily(1, 4, nullptr); }, false, false},
        EqualityCase{"BothEndsNull", [](CRecurrence& r) { r.SetDaily(2, 0, nullptr); },
                     [](CRecurrence& r) { r.SetDaily(2, 0, nullptr); }, true, true},
        EqualityCase{"SameValidEnds", [](CRecurrence& r) { r.SetDaily(2, 0, &kEnd); },
                     [](CRecurrence& r) { r.SetDaily(2, 0, &kEnd); }, true, true},
        EqualityCase{"NullAgainstValidEnd", [](CRecurrence& r) { r.SetDaily(2, 0, nullptr); },
                     [](CRecurrence& r) { r.SetDaily(2, 0, &kEnd); }, false, false},
        EqualityCase{"BothEndsInvalid", [](CRecurrence& r) { r.SetDaily(2, 0, &kInvalid); },
                     [](CRecurrence& r) { r.SetDaily(2, 0, &kInvalid); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
