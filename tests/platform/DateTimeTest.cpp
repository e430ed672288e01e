/*
 * Checks COleDateTime's day-number form on both sides of its epoch, the field limits that make a
 * date invalid, the day of the week, arithmetic across the epoch and how COleDateTimeNull
 * compares. Each valid date is built from fields, compared with its expected day number, then
 * split back into the same fields.
 */
#include <gtest/gtest.h>

#include "platform/Afx.h"

namespace {

// The fields as passed to the constructor, and the day number they must give.
struct DateCase {
    int year, month, day, hour, minute, second;
    double expected;
};

// OLE dates: whole days since 30 December 1899; before it the day count is
// negative while the fraction is still the time of day.
const DateCase kDates[] = {
    {1899, 12, 30, 0, 0, 0, 0.0},        {1899, 12, 30, 6, 0, 0, 0.25},
    {1899, 12, 29, 6, 0, 0, -1.25},      {1899, 12, 29, 18, 0, 0, -1.75},
    {1899, 12, 29, 0, 0, 0, -1.0},       {1900, 1, 1, 0, 0, 0, 2.0},
    {1900, 3, 1, 0, 0, 0, 61.0},         {1970, 1, 1, 0, 0, 0, 25569.0},
    {2009, 11, 5, 12, 0, 0, 40122.5},    {100, 1, 1, 0, 0, 0, -657434.0},
    {9999, 12, 31, 0, 0, 0, 2958465.0},  {1800, 6, 15, 12, 0, 0, -36357.5},
};

TEST(DateTimeTest, ConstructsAndSplitsDatesOnBothSidesOfTheEpoch) {
    for (const DateCase& c : kDates) {
        const COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
        // 1900-03-01 is 61: two days to January 1, 31 for January and 28 for February. 1899-12-29
        // 06:00 is -1.25: day -1, with the quarter day counted away from zero.
        EXPECT_DOUBLE_EQ(date.m_dt, c.expected);
        const COleDateTime back(c.expected);
        EXPECT_EQ(back.GetYear(), c.year);
        EXPECT_EQ(back.GetMonth(), c.month);
        EXPECT_EQ(back.GetDay(), c.day);
        EXPECT_EQ(back.GetHour(), c.hour);
        EXPECT_EQ(back.GetMinute(), c.minute);
        EXPECT_EQ(back.GetSecond(), c.second);
    }
}

// Years 99 and 10000 fall outside the range and 2023 has no 29 February; month 13, day 0, hour 24,
// minute 60 and second 60 are out of range too. An invalid date reports year -1.
TEST(DateTimeTest, OutOfRangeFieldsGiveAnInvalidDate) {
    const int bad[][6] = {{99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},
                          {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0},
                          {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}};
    for (const auto& f : bad) {
        const COleDateTime date(f[0], f[1], f[2], f[3], f[4], f[5]);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << f[0] << "-" << f[1] << "-" << f[2];
        EXPECT_EQ(date.GetYear(), -1);
    }
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
}

TEST(DateTimeTest, DayOfWeekStartsWithSundayAsOne) {
    // 1 is Sunday and 7 is Saturday; the epoch day is a Saturday.
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetDayOfWeek(), 7);  // a Saturday
    EXPECT_EQ(COleDateTime(1899, 12, 31, 0, 0, 0).GetDayOfWeek(), 1);
    // The negative day number of 29 December still yields Friday, 6.
    EXPECT_EQ(COleDateTime(1899, 12, 29, 23, 0, 0).GetDayOfWeek(), 6);
    EXPECT_EQ(COleDateTime(2026, 12, 13, 12, 0, 0).GetDayOfWeek(), 1);
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetDayOfWeek(), 5);  // a Thursday
}

TEST(DateTimeTest, ArithmeticCrossesTheEpochByTimeOfDay) {
    const COleDateTime beforeEpoch(1899, 12, 29, 6, 0, 0);
    // -1.25 is 29 December 06:00, so one day later is 30 December 06:00, day number 0.25.
    const COleDateTime nextDay = beforeEpoch + COleDateTimeSpan(1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(nextDay.m_dt, 0.25);
    // Twelve hours earlier is 29 December 18:00, -1.75; the span between the two is 12 hours
    // although their day numbers differ by 2.0.
    const COleDateTime back = nextDay - COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_DOUBLE_EQ(back.m_dt, -1.75);  // 29 December 18:00
    EXPECT_EQ(back.GetHour(), 18);
    EXPECT_NEAR((nextDay - back).GetTotalHours(), 12.0, 1e-9);
    EXPECT_LT(back, nextDay);
    // -1.75 is the 29th at 18:00, later than -1.25 (the 29th at 06:00).
    EXPECT_GT(COleDateTime(-1.75), COleDateTime(-1.25));
}

// Two nulls are equal, and two valid dates are equal by value. An invalid date equals nothing, not
// even its own copy, and != reports the two as unequal.
TEST(DateTimeTest, NullableDatesCompareByTheirOwnRule) {
    COleDateTimeNull nullA;
    COleDateTimeNull nullB;
    EXPECT_EQ(nullA.GetStatus(), COleDateTime::null);
    EXPECT_DOUBLE_EQ(nullA.m_dt, 0.0);
    EXPECT_TRUE(nullA == nullB);
    COleDateTimeNull valid1(COleDateTime(40000.5));
    COleDateTimeNull valid2(COleDateTime(40000.5));
    EXPECT_TRUE(valid1 == valid2);
    EXPECT_FALSE(valid1 == nullA);
    COleDateTimeNull invalid1(COleDateTime(2023, 2, 30, 0, 0, 0));
    COleDateTimeNull invalid2 = invalid1;
    EXPECT_FALSE(invalid1 == invalid2);
    EXPECT_TRUE(invalid1 != invalid2);
}

}  // namespace
