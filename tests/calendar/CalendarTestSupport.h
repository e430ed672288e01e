// Small helpers shared by the calendar tests.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "calendar/Calendars.h"
#include "support/DateLine.h"

namespace calendar_test {

// Sets TZ for the lifetime of the object; the library re-reads it at each call.
class ScopedTz {
public:
    // Records whether TZ was set and keeps its old text, so the destructor can restore it or unset
    // it.
    explicit ScopedTz(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", zone, 1);
    }
    ~ScopedTz() {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Builds a RecurrenceList holding the given values in order.
inline RecurrenceList List(std::initializer_list<int> values) {
    RecurrenceList list;
    for (int value : values) list.Add(value);
    return list;
}

inline std::vector<int> Values(const RecurrenceList& list) {
    return std::vector<int>(list.begin(), list.end());
}

inline COleDateTime Date(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0) {
    return COleDateTime(year, month, day, hour, minute, second);
}

// A zero date with null status, passed where no end or alarm date is meant.
inline COleDateTime NullDate() {
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::null);
    return date;
}

// A zero date with invalid status, used to check that invalid dates are handled like null ones.
inline COleDateTime InvalidDate() {
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

inline std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

// What the sub-tables put into an item, spelt out.
inline QStringList SubTableLines(const CCalendar& item) {
    QStringList lines;
    if (const RecurrenceData* r = item.recurrence.GetRecurrenceData()) {
        lines << QStringLiteral("recurrence|%1|%2|%3|%4")
                     .arg(r->type)
                     .arg(r->interval)
                     .arg(r->count)
                     .arg(DateLine(r->end));
    }
    const CReminder& a = item.reminder;
    lines << QStringLiteral("alarm|%1|%2|%3|%4")
                 .arg(a.type)
                 .arg(a.value_type)
                 .arg(static_cast<int>(a.alarm_type))
                 .arg(DateLine(a.alarm_time));
    for (const CCategory& c : item.categories)
        lines << QStringLiteral("category|") + c.name.ToQString();
    lines << QStringLiteral("attendees|%1").arg(item.attendees.GetSize());
    return lines;
}

}  // namespace calendar_test
