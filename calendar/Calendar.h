// CCalendar: one calendar item of the phone, a schedule entry (kind 1), a todo
// (kind 2) or a memo (kind 3). One class carries all three kinds; the kind says
// which fields are in use. It owns its recurrence holder, its alarm
// (CReminder), a time-zone block, and its categories and attendees by value,
// and keeps three more properties as extension items: "X-EXPIRY",
// "X-ALARMTONE" and "X-ALARMTONEPATH".
#pragma once

#include "calendar/Recurrence.h"
#include "model/Item.h"

namespace KESTREL_IDS {
// How an alarm is given.
enum Alarm : int {
    ALARM_OFF = 0,        // no alarm
    ALARM_RUNTIME = 2,    // a number of minutes before the start
    ALARM_DATETIME = -1,  // a fixed date-time
};
// The simple repeat choices over the recurrence pattern.
enum Repeat : int {
    REPEAT_NONE = 0,
    REPEAT_DAILY = 1,
    REPEAT_WEEKLY = 2,
    REPEAT_MONTHLY = 3,
    REPEAT_YEARLY = 4,
};
}  // namespace KESTREL_IDS

class CCalendar;

class ZPDATAMGR_EXPORT CReminder : public CObject {
public:
    unsigned long GetType() const { return type; }
    void SetType(unsigned long value) { type = static_cast<UINT>(value); }
    unsigned long GetValueType() const { return value_type; }
    void SetValueType(unsigned long value) { value_type = static_cast<UINT>(value); }
    KESTREL_IDS::Alarm GetAlramType() const { return alarm_type; }
    void SetAlramType(KESTREL_IDS::Alarm value) { alarm_type = value; }

    // Equal type words and alarm times equal to the minute (seconds ignored);
    // two non-valid alarm times of equal status are equal.
    bool operator==(const CReminder& other) const;
    bool operator!=(const CReminder& other) const { return !(*this == other); }

    UINT type = 0;
    UINT value_type = 0;
    KESTREL_IDS::Alarm alarm_type = KESTREL_IDS::ALARM_OFF;
    COleDateTimeNull alarm_time;
    COleDateTime extra_span;
    int extra_number = 0;
    CString extra_text;

private:
    friend class CCalendar;
    CReminder() = default;
    CReminder(const CReminder&) = default;
    CReminder& operator=(const CReminder&) = default;
};

class ZPDATAMGR_EXPORT CTimeZoneInfo : public CObject {
public:
    bool operator==(const CTimeZoneInfo& other) const;
    bool operator!=(const CTimeZoneInfo& other) const { return !(*this == other); }

    COleDateTime time1;
    COleDateTime time2;
    COleDateTimeNull time3;
    COleDateTimeNull time4;
    CString name1;
    CString name2;

private:
    friend class CCalendar;
    CTimeZoneInfo() = default;
    CTimeZoneInfo(const CTimeZoneInfo&) = default;
    CTimeZoneInfo& operator=(const CTimeZoneInfo&) = default;
};

class ZPDATAMGR_EXPORT CCategory {
public:
    CCategory() = default;
    explicit CCategory(const CString& categoryName) : name(categoryName) {}
    CCategory(const CCategory&) = default;
    CCategory& operator=(const CCategory&) = default;
    virtual ~CCategory() = default;

    CString name;
};

class ZPDATAMGR_EXPORT CAttendee {
public:
    CAttendee() = default;
    explicit CAttendee(const CString& attendeeName) : name(attendeeName) {}
    CAttendee(const CAttendee&) = default;
    CAttendee& operator=(const CAttendee&) = default;
    virtual ~CAttendee() = default;

    CString name;
    int role = 0;
    int status = 0;
    int rsvp = 0;
    int expect = 0;
};

// The kinds of calendar item, as calendar_type holds them.
namespace calendar_kind {
constexpr BYTE kSchedule = 1;
constexpr BYTE kTodo = 2;
constexpr BYTE kMemo = 3;
}  // namespace calendar_kind

class ZPDATAMGR_EXPORT CCalendar : public CVObject {
public:
    CCalendar() = default;
    ~CCalendar() override = default;
    CCalendar(const CCalendar&) = delete;

    // Equal when item_class, summary, description, location and status are
    // equal, and for a todo (this item's kind 2) also the priority. Nothing
    // else takes part.
    bool operator==(const CCalendar& other) const;
    bool operator!=(const CCalendar& other) const { return !(*this == other); }
    // A deep copy: base part, fields, alarm, time zone, both recurrence
    // holders rebuilt through the setter of the source pattern's kind, lists,
    // exception dates, the kept rule and the zone.
    CCalendar& operator=(const CCalendar& source);
    // A new item assigned from this one; the caller owns it.
    CCalendar* Clone() const;

    // Categories. Pointers point into the list and stay valid until it changes.
    CCategory* NewCategory(CString name);
    CCategory* NewCategory() { return NewCategory(CString()); }
    int GetCategoryCount() const { return static_cast<int>(categories.GetSize()); }
    // Null when `index` is not below the count; a negative index throws.
    CCategory* GetCategoryAt(int index);
    // The code of the first category (ignoring case): "APPOINTMENT" 1,
    // "ANNIVERSARY" 2, "BIRTHDAY" 0x20000; anything else or none 0.
    unsigned long GetCategories() const;

    // Attendees, as categories.
    CAttendee* NewAttendee(CString name);
    CAttendee* NewAttendee() { return NewAttendee(CString()); }
    int GetAttendeeCount() const { return static_cast<int>(attendees.GetSize()); }
    CAttendee* GetAttendeeAt(int index);
    // Appends one attendee per non-empty ";"-separated piece, untrimmed.
    void ParseAttendees(CString list);
    // Every attendee's name followed by ";".
    CString MakeAttendees2String() const;

    // Alarm.
    bool SetAlarmOff();
    // Alarm type 2; the alarm time becomes `minutes` before start_time
    // (false, time unchanged, when there is no start time).
    bool SetAlarmRunTime(int minutes);
    // A fixed-time alarm at `when`; false and nothing changed when `when` is not valid.
    bool SetAlarmDateTime(COleDateTime when);
    // ALARM_OFF while the alarm time is not valid, otherwise the alarm type.
    KESTREL_IDS::Alarm GetAlarmType() const;
    // Whole minutes from the alarm time to start_time, rounded to the second
    // first; false (and 0) when either time is null.
    bool GetAlarmRuntime(int& minutes) const;
    bool GetAlarmDateTime(COleDateTime& when) const;

    // Simple repeat over `recurrence`; nothing happens without a start time or
    // with a choice outside 0 to 4.
    void SetRepeat(KESTREL_IDS::Repeat repeat, int interval, COleDateTime until);
    void GetRepeat(KESTREL_IDS::Repeat& repeat, int& interval, COleDateTime& until) const;

    // Extension properties: setters append a new item, getters read the first.
    void SetExpiry(int expiry);
    int GetExpiry() const;
    void SetAlarmTone(int tone);
    int GetAlarmTone() const;
    void SetAlarmTonePath(CString path);
    CString GetAlarmTonePath() const;

    BYTE calendar_type = 0;
    int allday = 0;
    bool set_holiday = false;
    int item_class = 1;
    CTimeZoneInfo time_zone;
    CReminder reminder;
    COleDateTimeNull start_time;
    COleDateTimeNull end_time;
    COleDateTimeNull todo_end_time;
    COleDateTimeNull reserved_time;
    CString summary;
    CString description;
    CString location;
    CString color;
    CRecurrence recurrence;
    CRecurrence second_recurrence;
    int priority = 0;
    int status = 0;
    CArray<CCategory, CCategory const&> categories;
    CArray<CAttendee, CAttendee const&> attendees;
    // The starts (UTC, as start_time holds them) of the occurrences the
    // recurrence skips, ascending; kept in CalendarExceptionDates.
    CArray<COleDateTime, COleDateTime const&> exception_dates;
    // An RFC 5545 rule (the RRULE value) that the packed pattern cannot hold
    // exactly; when set it is the item's rule and `recurrence` holds its
    // nearest packed form for hosts that read only that. Extra occurrence
    // starts follow on a line of their own, "RDATE:" and UTC times
    // (yyyyMMddTHHmmssZ) separated by commas; the rule line is left out when
    // only such dates make the item repeat. Kept in Calendars.recurrence_rule
    // (layout version 3).
    CString recurrence_rule;
    // The IANA zone the item repeats in at the same wall-clock time; empty for
    // the process's zone. Kept in Calendars.time_zone_id (layout version 3).
    CString time_zone_id;

private:
    static void CopyRecurrence(CRecurrence& target, const CRecurrence& source);
};
