// Small helpers shared by the calendar tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "calendar/Calendars.h"

namespace calendar_test {

// Sets TZ for the lifetime of the object; the library re-reads it at each call.
class ScopedTz {
public:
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

inline COleDateTime NullDate() {
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::null);
    return date;
}

inline COleDateTime InvalidDate() {
    COleDateTime date(0.0);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

inline std::string Utf8(const CString& text) {
    return text.ToUtf8();
}

}  // namespace calendar_test
