/*
 * Converts between calendar fields and OLE date values through a monotonic linear day count.
 * ToLinear and FromLinear map the stored double, whose negative values keep the time of day as a
 * positive fraction, to and from that count. The civil conversions map whole linear days to
 * proleptic Gregorian dates. SetDateTime validates the fields and goes from civil date to linear
 * count to stored value; every getter and Format come back through Split, which recomputes all
 * fields on each call. Arithmetic and ordering work on linear values, while equality compares the
 * stored double and the status.
 */
#include "platform/OleDateTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kMinDate = -657434.0;  // 1 January 100
constexpr double kMaxDate = 2958465.0;  // 31 December 9999, plus the day's fraction

bool InRange(DATE value) {
    return value >= kMinDate && value < kMaxDate + 1.0;
}

struct Fields {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// Splits a date into its fields, rounded to the nearest second as the framework does.
bool Split(const COleDateTime& date, Fields& f) {
    // A null, invalid or error status, or a value out of range, makes every field getter return -1
    // and Format return an empty string.
    if (date.m_status != COleDateTime::valid || !InRange(date.m_dt))
        return false;
    const double linear = ole_date::ToLinear(date.m_dt);
    // Rounding the whole value to seconds before splitting off the days means 23:59:59.6 rolls
    // over to 00:00:00 of the next day rather than yielding second 60.
    const long long totalSeconds = std::llround(linear * 86400.0);
    // Integer division truncates toward zero, so negative counts are corrected below: stored -1.25
    // gives linear -0.75 and -64800 seconds, so days 0 and secs -64800, which become day -1 at
    // 21600 seconds, 06:00.
    long long days = totalSeconds / 86400;
    long long secs = totalSeconds % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    ole_date::CivilFromDays(static_cast<long>(days), f.year, f.month, f.day);
    f.hour = static_cast<int>(secs / 3600);
    f.minute = static_cast<int>(secs / 60 % 60);
    f.second = static_cast<int>(secs % 60);
    // Adding 7 keeps the remainder non-negative before the epoch: days -1 gives (-1 + 13) % 7 + 1
    // = 6, a Friday, with 1 being Sunday.
    f.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;  // day 0 was a Saturday
    f.dayOfYear = static_cast<int>(days - ole_date::DaysFromCivil(f.year, 1, 1)) + 1;
    return true;
}

}  // namespace

namespace ole_date {

// Before the epoch the integer part is the day and the fraction is the time of day, so the
// fraction is mirrored: -1.25 becomes -1 + 0.25 = -0.75.
double ToLinear(DATE value) {
    if (value >= 0.0)
        return value;
    const double whole = std::trunc(value);
    return whole - (value - whole);  // the fraction counts forwards from midnight
}

// Inverse of ToLinear: floor picks the day and the time is subtracted so it reads as a positive
// fraction again, so -0.75 gives day -1, time 0.25, stored -1.25.
DATE FromLinear(double linear) {
    if (linear >= 0.0)
        return linear;
    const double day = std::floor(linear);
    const double time = linear - day;
    return day - time;
}

// Howard Hinnant's days-from-civil, shifted to the OLE epoch.
long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March so the leap day falls last, which puts January and February in
    // the previous year; era is floored for negative years so yoe stays within 0 to 399.
    const long y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long unixDays = era * 146097 + doe - 719468;
    return unixDays + 25569;  // 1970-01-01 is OLE day 25569
}

void CivilFromDays(long oleDays, int& year, int& month, int& day) {
    const long z = oleDays - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace ole_date

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    // Any field out of range, including 29 February in a non-leap year, zeroes the value, sets the
    // status to invalid and returns 1; success returns 0.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > ole_date::DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const double linear = static_cast<double>(ole_date::DaysFromCivil(year, month, day)) +
                          (hour * 3600 + minute * 60 + second) / 86400.0;
    m_dt = ole_date::FromLinear(linear);
    m_status = valid;
    return 0;
}

COleDateTime COleDateTime::GetCurrentTime() {
    tzset();  // localtime_r need not re-read TZ, which the host may have changed
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

int COleDateTime::GetYear() const {
    Fields f{};
    return Split(*this, f) ? f.year : -1;
}
int COleDateTime::GetMonth() const {
    Fields f{};
    return Split(*this, f) ? f.month : -1;
}
int COleDateTime::GetDay() const {
    Fields f{};
    return Split(*this, f) ? f.day : -1;
}
int COleDateTime::GetHour() const {
    Fields f{};
    return Split(*this, f) ? f.hour : -1;
}
int COleDateTime::GetMinute() const {
    Fields f{};
    return Split(*this, f) ? f.minute : -1;
}
int COleDateTime::GetSecond() const {
    Fields f{};
    return Split(*this, f) ? f.second : -1;
}
int COleDateTime::GetDayOfWeek() const {
    Fields f{};
    return Split(*this, f) ? f.dayOfWeek : -1;
}
int COleDateTime::GetDayOfYear() const {
    Fields f{};
    return Split(*this, f) ? f.dayOfYear : -1;
}

CString COleDateTime::Format() const {
    Fields f{};
    if (!Split(*this, f))
        return CString();
    CString text;
    text.Format(u"%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                f.second);
    return text;
}

// The status is carried over, so null or invalid operands stay so; a valid result that leaves the
// year range becomes invalid.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime result(ole_date::FromLinear(ole_date::ToLinear(m_dt) + span.m_span));
    result.m_status = m_status;
    if (result.m_status == valid && !InRange(result.m_dt))
        result.m_status = invalid;
    return result;
}
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    return *this + COleDateTimeSpan(-span.m_span);
}
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) {
    *this = *this + span;
    return *this;
}
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) {
    *this = *this - span;
    return *this;
}
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    return COleDateTimeSpan(ole_date::ToLinear(m_dt) - ole_date::ToLinear(other.m_dt));
}

// Compares the stored double together with the status, so two null dates holding different values
// are unequal here, unlike COleDateTimeNull.
bool COleDateTime::operator==(const COleDateTime& other) const {
    return m_status == other.m_status && m_dt == other.m_dt;
}
// Ignores status and compares linear counts, because the stored doubles of pre-epoch times order
// backwards within a day.
bool COleDateTime::operator<(const COleDateTime& other) const {
    return ole_date::ToLinear(m_dt) < ole_date::ToLinear(other.m_dt);
}

bool COleDateTimeNull::operator==(const COleDateTimeNull& other) const {
    if (m_status == null && other.m_status == null)
        return true;
    return m_status == valid && other.m_status == valid && m_dt == other.m_dt;
}
