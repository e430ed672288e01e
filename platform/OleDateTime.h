// COleDateTime: the OLE automation date (days since 30 December 1899, the
// fraction being the time of day) with a status.
//
// Dates before the epoch are negative day counts whose fraction is still the
// time of day: -1.25 is 29 December 1899, 06:00. Arithmetic and comparison
// therefore go through a linear day count, never through the raw double.
// Valid dates lie in the years 100 to 9999.
#pragma once

#include "platform/AfxString.h"
#include "platform/Export.h"
#include "platform/WinTypes.h"

class ZPDATAMGR_EXPORT COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}  // NOLINT
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 1440.0; }
    double GetTotalSeconds() const { return m_span * 86400.0; }
    operator double() const { return m_span; }  // NOLINT

    COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }

    double m_span = 0.0;
};

class ZPDATAMGR_EXPORT COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE value) : m_dt(value) {}  // NOLINT: implicit as in the framework
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }  // NOLINT

    // Sets the value; the status becomes invalid when a field is out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

    // Calendar fields of a valid date in range; -1 otherwise.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;

    // "YYYY-MM-DD HH:MM:SS" for a valid date; "" otherwise.
    CString Format() const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

// A COleDateTime whose default state is null. Two are equal when both are null,
// or both valid with the same value; an invalid date equals nothing.
class ZPDATAMGR_EXPORT COleDateTimeNull : public COleDateTime {
public:
    COleDateTimeNull() { m_status = null; }
    COleDateTimeNull(const COleDateTime& other) : COleDateTime(other) {}  // NOLINT
    COleDateTimeNull(DATE value) : COleDateTime(value) {}                 // NOLINT
    COleDateTimeNull& operator=(const COleDateTime& other) {
        COleDateTime::operator=(other);
        return *this;
    }

    bool operator==(const COleDateTimeNull& other) const;
    bool operator!=(const COleDateTimeNull& other) const { return !(*this == other); }
};

namespace ole_date {
// Linear day count (monotonic, fraction = offset from the day's midnight for
// dates on or after the epoch; shifted accordingly before it).
ZPDATAMGR_EXPORT double ToLinear(DATE value);
ZPDATAMGR_EXPORT DATE FromLinear(double linear);
// Days from 1899-12-30 of a proleptic Gregorian date.
ZPDATAMGR_EXPORT long DaysFromCivil(int year, int month, int day);
ZPDATAMGR_EXPORT void CivilFromDays(long days, int& year, int& month, int& day);
ZPDATAMGR_EXPORT int DaysInMonth(int year, int month);
}  // namespace ole_date
