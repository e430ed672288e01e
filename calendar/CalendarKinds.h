// The calendar store's shapes, described once as data: the three kinds of
// calendar item kept in the one table Calendars (their select column lists,
// the fields a load reads, the values an insert writes, the sub-tables a load
// reads and the Outlook log of each kind), and the four sub-tables
// (recurrences, alarms, categories, attendees: table, columns, how a row
// fills an item and which rows an item writes). CCalendars drives its select
// builders, loads and inserts from these descriptions.
#pragma once

#include <QList>
#include <QVariant>

#include <cstddef>

#include "calendar/Calendar.h"
#include "storage/SQLMaker.h"

namespace calendar_store {

template <class T>
struct Span {
    const T* first;
    std::size_t count;
    const T* begin() const { return first; }
    const T* end() const { return first + count; }
};

// One value of a Calendars row, as read into or written from an item.
enum class Field {
    Type,         // calendar_type
    Summary,      // summary
    Description,  // description
    Location,     // location
    StartTime,    // start_time
    EndTime,      // end_time <-> end_time
    TodoEndTime,  // end_time <-> todo_end_time
    AllDay,       // allday
    Holiday,      // set_holiday, 0 or 1 (read: > 0 is true)
    Class,        // class <-> item_class
    Priority,     // priority, through the priority conversion
    Status,       // status
    Color,        // color, through the memo colour conversion
    Created,      // created_time (insert: now when not valid)
    Modified,     // modified_time (insert: now when not valid)
    XModified,    // xmodified_time (insert: now when not valid)
    OutlookId,    // outlook_id
    ObjUid,       // obj_uid (insert: a new identifier when empty)
    Profile,      // profile_id (insert only)
    PhoneData,    // is_phone_data = 0 (insert only)
};

enum class SubTableId { Recurrence, Alarm, Category, Attendee };

struct SubTable {
    LPCWSTR table;
    const ColumnList* columns;
    // Applies one result row of this table to `item`.
    void (*loadRow)(SQLMaker& maker, QList<QVariant>& row, CCalendar* item);
    // The INSERT statements of the item's rows of this table, in order; none
    // when the item has nothing to store here.
    void (*inserts)(int calendarId, CCalendar* item, CStringArray& statements);
};

struct CalendarKind {
    BYTE type;
    const ColumnList* columns;
    Span<Field> readFields;    // after the base fields every load reads
    Span<Field> insertFields;  // the INSERT's columns, in order
    Span<SubTableId> subTablesRead;
    LPCWSTR outlookLog;
};

// The kind of calendar_type 1, 2 or 3; null for any other value.
const CalendarKind* FindKind(unsigned long type);
// The kind an item is inserted as: kind 0 is saved as a schedule entry.
const CalendarKind* KindForInsert(BYTE type);
const SubTable& GetSubTable(SubTableId id);

// Clear, the kind's columns, and the select of Calendars keyed by profile_id.
CString SelectQuery(const CalendarKind& kind, SQLMaker& maker, int profileId);
// Clear, the table's columns, and its select keyed by the calendar id text.
CString SelectQuery(const SubTable& subTable, SQLMaker& maker, const CString& calendarId);
// The INSERT into Calendars of `item` as `kind`.
CString InsertQuery(const CalendarKind& kind, const CCalendar& item, int profileId);
// Fills a newly appended item from a row: base fields, kind, kind fields.
void ReadRow(const CalendarKind& kind, SQLMaker& maker, QList<QVariant>& row, CCalendar& item);

// The single-row sub-table inserts.
CString RecurrenceInsert(int calendarId, CCalendar* item);
CString AlarmInsert(int calendarId, CCalendar* item);
CString CategoryInsert(int calendarId, const CCategory& category);
CString AttendeeInsert(int calendarId, const CAttendee& attendee);

}  // namespace calendar_store
