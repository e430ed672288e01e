#include "calendar/CalendarKinds.h"

#include "calendar/CalendarConversions.h"
#include "model/Utilities.h"

#include <utility>

namespace calendar_store {
namespace {

// Takes the length from the array type, so a kind's span always matches the array it wraps.
template <class T, std::size_t N>
constexpr Span<T> SpanOf(const T (&items)[N]) {
    return Span<T>{items, N};
}

LPCWSTR ColumnOf(Field field) {
    switch (field) {
        case Field::Type:
            return u"calendar_type";
        case Field::Summary:
            return u"summary";
        case Field::Description:
            return u"description";
        case Field::Location:
            return u"location";
        case Field::StartTime:
            return u"start_time";
        case Field::EndTime:
        case Field::TodoEndTime:
            return u"end_time";
        case Field::AllDay:
            return u"allday";
        case Field::Holiday:
            return u"set_holiday";
        case Field::Class:
            return u"class";
        case Field::Priority:
            return u"priority";
        case Field::Status:
            return u"status";
        case Field::Color:
            return u"color";
        case Field::Created:
            return u"created_time";
        case Field::Modified:
            return u"modified_time";
        case Field::XModified:
            return u"xmodified_time";
        case Field::OutlookId:
            return u"outlook_id";
        case Field::ObjUid:
            return u"obj_uid";
        case Field::Profile:
            return u"profile_id";
        case Field::PhoneData:
            return u"is_phone_data";
    }
    return u"";
}

// Hands one value of `item` to the builder; the statement's clock stands in
// for time stamps that are not valid.
void AddValue(SQLMaker& maker, Field field, const CCalendar& item, int profileId,
              StatementClock& clock) {
    const LPCWSTR column = ColumnOf(field);
    switch (field) {
        case Field::Type:
            // The kind's own code is added by InsertQuery.
            break;
        case Field::Summary:
            maker.AddText(column, item.summary);
            break;
        case Field::Description:
            maker.AddText(column, item.description);
            break;
        case Field::Location:
            maker.AddText(column, item.location);
            break;
        case Field::StartTime:
            maker.AddDate(column, item.start_time);
            break;
        case Field::EndTime:
            maker.AddDate(column, item.end_time);
            break;
        case Field::TodoEndTime:
            maker.AddDate(column, item.todo_end_time);
            break;
        case Field::AllDay:
            maker.AddInt(column, item.allday);
            break;
        case Field::Holiday:
            // Written as 0 or 1. ReadValue reads any positive value back as true.
            maker.AddInt(column, item.set_holiday ? 1 : 0);
            break;
        case Field::Class:
            maker.AddInt(column, item.item_class);
            break;
        case Field::Priority:
            // The calendar's 1 is stored as 1 and 3 as 9; 2 or any other value is stored as 5.
            maker.AddInt(column, static_cast<int>(ConvertPriority_Calendar2DB(item.priority)));
            break;
        case Field::Status:
            maker.AddInt(column, item.status);
            break;
        case Field::Color:
            // The name is upper-cased before lookup, so "red" stores 0xF7A7AC; an unknown name
            // stores YELLOW's code.
            maker.AddInt(column, static_cast<int>(ConvertMemoColor_Calendar2DB(item.color)));
            break;
        case Field::Created:
            // All three stamps use the one clock that InsertQuery creates for the statement.
            maker.AddDate(column, clock.Stamp(item.created_time));
            break;
        case Field::Modified:
            maker.AddDate(column, clock.Stamp(item.modified_time));
            break;
        case Field::XModified:
            maker.AddDate(column, clock.Stamp(item.xmodified_time));
            break;
        case Field::OutlookId:
            maker.AddText(column, item.outlook_id);
            break;
        case Field::ObjUid:
            // An item without obj_uid gets a fresh one in the statement only; the const item keeps
            // its empty value.
            maker.AddText(column, item.obj_uid.IsEmpty() ? NewObjUid() : item.obj_uid);
            break;
        case Field::Profile:
            maker.AddInt(column, profileId);
            break;
        case Field::PhoneData:
            // Rows inserted here are always marked as not coming from the phone.
            maker.AddInt(column, 0);
            break;
    }
}

// Reads one kind field of a row into `item`.
void ReadValue(SQLMaker& maker, QList<QVariant>& row, Field field, CCalendar& item) {
    const LPCWSTR column = ColumnOf(field);
    switch (field) {
        case Field::Summary:
            item.summary = maker.GetString(row, column);
            break;
        case Field::Description:
            item.description = maker.GetString(row, column);
            break;
        case Field::Location:
            item.location = maker.GetString(row, column);
            break;
        case Field::StartTime:
            item.start_time = maker.GetDate(row, column);
            break;
        case Field::EndTime:
            item.end_time = maker.GetDate(row, column);
            break;
        case Field::TodoEndTime:
            item.todo_end_time = maker.GetDate(row, column);
            break;
        case Field::AllDay:
            item.allday = maker.GetInt(row, column);
            break;
        case Field::Holiday:
            item.set_holiday = maker.GetInt(row, column) > 0;
            break;
        case Field::Class:
            item.item_class = maker.GetInt(row, column);
            break;
        case Field::Priority:
            // The int goes through UINT, so a negative stored value becomes very large. That falls
            // outside both bands and reads as normal priority 2, while a stored 7 reads as 3.
            item.priority = ConvertPriority_DB2Calendar(
                static_cast<unsigned long>(static_cast<UINT>(maker.GetInt(row, column))));
            break;
        case Field::Status:
            item.status = maker.GetInt(row, column);
            break;
        case Field::Color:
            // An unknown stored code reads as "YELLOW".
            item.color = ConvertMemoColor_DB2Calendar(
                static_cast<unsigned long>(static_cast<UINT>(maker.GetInt(row, column))));
            break;
        default:
            // Identity, time stamps and insert-only values are read by ReadRow.
            break;
    }
}

// The three kinds. Every load first reads calendar_id, calendar_type,
// is_deleted, the three time stamps, outlook_id and obj_uid.
constexpr Field kScheduleRead[] = {Field::Summary,   Field::Description, Field::Location,
                                   Field::StartTime, Field::EndTime,     Field::AllDay,
                                   Field::Holiday,   Field::Class};
constexpr Field kTodoRead[] = {Field::Summary,     Field::Description, Field::StartTime,
                               Field::TodoEndTime, Field::Priority,    Field::Status};
// A memo keeps only its text and colour; summary is neither read nor written.
constexpr Field kMemoRead[] = {Field::Description, Field::Color};

// The statement lists columns in this order. Type has no item value and is filled with the kind's
// code by InsertQuery.
constexpr Field kScheduleInsert[] = {
    Field::Type,      Field::Summary, Field::Description, Field::Location,
    Field::StartTime, Field::Created, Field::Modified,    Field::XModified,
    Field::EndTime,   Field::AllDay,  Field::Holiday,     Field::Class,
    Field::OutlookId, Field::Profile, Field::ObjUid,      Field::PhoneData,
};
constexpr Field kTodoInsert[] = {
    Field::Type,      Field::Summary,   Field::Description, Field::Created,   Field::Modified,
    Field::XModified, Field::StartTime, Field::TodoEndTime, Field::Priority,  Field::Status,
    Field::OutlookId, Field::Profile,   Field::ObjUid,      Field::PhoneData,
};
constexpr Field kMemoInsert[] = {
    Field::Type,  Field::Description, Field::Created, Field::Modified, Field::XModified,
    Field::Color, Field::OutlookId,   Field::Profile, Field::ObjUid,   Field::PhoneData,
};

// Only schedules own recurrence and category rows. No kind lists attendees, so those rows are
// neither loaded nor written through a kind.
constexpr SubTableId kScheduleSubTables[] = {SubTableId::Recurrence, SubTableId::Alarm,
                                             SubTableId::Category};
constexpr SubTableId kTodoSubTables[] = {SubTableId::Alarm};

// A memo has an empty sub-table span, so it loads and writes only its main row.
const CalendarKind kKinds[] = {
    {calendar_kind::kSchedule, &columns::CalendarSchedule, SpanOf(kScheduleRead),
     SpanOf(kScheduleInsert), SpanOf(kScheduleSubTables), tables::OutlookCalendarLog},
    {calendar_kind::kTodo, &columns::CalendarTodo, SpanOf(kTodoRead), SpanOf(kTodoInsert),
     SpanOf(kTodoSubTables), tables::OutlookTodoLog},
    {calendar_kind::kMemo, &columns::CalendarMemo, SpanOf(kMemoRead), SpanOf(kMemoInsert),
     Span<SubTableId>{nullptr, 0}, tables::OutlookMemoLog},
};

// The attendee's codes and their CalendarAttendees columns.
const std::pair<LPCWSTR, int CAttendee::*> kAttendeeCodes[] = {
    {u"role", &CAttendee::role},
    {u"status", &CAttendee::status},
    {u"rsvp", &CAttendee::rsvp},
    {u"expect", &CAttendee::expect},
};

// Sub-table rows applied to an item.
void LoadRecurrence(SQLMaker& maker, QList<QVariant>& row, CCalendar* item) {
    // The stored type goes in unconverted, because the callee maps it. A recurrence_time that is
    // not valid is ignored there, so the count decides instead.
    ConvertRecurrenceValue_DB2Calendar(
        item, maker.GetInt(row, u"recurrence_type"), maker.GetInt(row, u"recurrence_value"),
        maker.GetInt(row, u"recurrence_count"), maker.GetDate(row, u"recurrence_time"));
}
// A valid alarm_date wins, giving a fixed-time alarm. Otherwise runtime is applied as minutes
// before start_time; this changes the alarm time only when the item already has a start, so the
// main row must be read first.
void LoadAlarm(SQLMaker& maker, QList<QVariant>& row, CCalendar* item) {
    const int runtime = maker.GetInt(row, u"runtime");
    const COleDateTime date = maker.GetDate(row, u"alarm_date");
    if (date.GetStatus() == COleDateTime::valid) {
        ConvertAlarmDate_DB2Calendar(item, date);
    } else {
        ConvertAlarmRuntime_DB2Calendar(item, runtime);
    }
}
// Names are added as stored; an empty name is not filtered on load.
void LoadCategory(SQLMaker& maker, QList<QVariant>& row, CCalendar* item) {
    item->NewCategory(maker.GetString(row, u"category_name"));
}
void LoadAttendee(SQLMaker& maker, QList<QVariant>& row, CCalendar* item) {
    CAttendee* attendee = item->NewAttendee(maker.GetString(row, u"attendee_name"));
    // Each code column is read into its member through the shared table, so a NULL code, which
    // AttendeeInsert leaves for 0, reads back as 0.
    for (const auto& [column, field] : kAttendeeCodes) attendee->*field = maker.GetInt(row, column);
}

// Rows an item writes.
void AddIfNotEmpty(CStringArray& statements, const CString& sql) {
    // RecurrenceInsert returns an empty string for an item without a pattern; no statement is
    // added then.
    if (!sql.IsEmpty())
        statements.Add(sql);
}
void RecurrenceRows(int calendarId, CCalendar* item, CStringArray& statements) {
    const RecurrenceData* data = item->recurrence.GetRecurrenceData();
    // A pattern of type 0 counts as no recurrence and writes no row.
    if (data != nullptr && data->type != 0) {
        AddIfNotEmpty(statements, RecurrenceInsert(calendarId, item));
    }
}
bool HasStoredAlarm(const CCalendar& item) {
    // ALARM_OFF is the only type in the Alarm enum that has no stored form.
    const KESTREL_IDS::Alarm type = item.reminder.alarm_type;
    return type == KESTREL_IDS::ALARM_RUNTIME || type == KESTREL_IDS::ALARM_DATETIME;
}
void AlarmRows(int calendarId, CCalendar* item, CStringArray& statements) {
    // Both a valid alarm time and a stored type are needed. An alarm whose time was never set
    // writes no row even if its type says otherwise.
    if (item->reminder.alarm_time.GetStatus() == COleDateTime::valid && HasStoredAlarm(*item)) {
        statements.Add(AlarmInsert(calendarId, item));
    }
}
void CategoryRows(int calendarId, CCalendar* item, CStringArray& statements) {
    for (const CCategory& category : item->categories) {
        // Categories with empty names are dropped, so they do not survive a save and reload.
        if (!category.name.IsEmpty())
            statements.Add(CategoryInsert(calendarId, category));
    }
}
void AttendeeRows(int calendarId, CCalendar* item, CStringArray& statements) {
    for (const CAttendee& attendee : item->attendees) {
        if (!attendee.name.IsEmpty())
            statements.Add(AttendeeInsert(calendarId, attendee));
    }
}

// GetSubTable indexes this array by the SubTableId value, so the entries must stay in that enum's
// order.
const SubTable kSubTables[] = {
    {tables::CalendarRecurrences, &columns::CalendarRecurrences, LoadRecurrence, RecurrenceRows},
    {tables::CalendarAlarms, &columns::CalendarAlarms, LoadAlarm, AlarmRows},
    {tables::CalendarCategories, &columns::CalendarCategories, LoadCategory, CategoryRows},
    {tables::CalendarAttendees, &columns::CalendarAttendees, LoadAttendee, AttendeeRows},
};

}  // namespace

// Returns null for a type no kind uses, such as 0 or 4.
const CalendarKind* FindKind(unsigned long type) {
    for (const CalendarKind& kind : kKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

const CalendarKind* KindForInsert(BYTE type) {
    // A new item with the default calendar_type 0 is stored as a schedule.
    return FindKind(type == 0 ? 1 : type);
}

const SubTable& GetSubTable(SubTableId id) {
    // The index is not range-checked; the id must be one of the four entries.
    return kSubTables[static_cast<int>(id)];
}

CString SelectQuery(const CalendarKind& kind, SQLMaker& maker, int profileId) {
    // Clears columns left by an earlier query, so one maker can serve several selects in turn.
    maker.Clear();
    maker.AddColumns(*kind.columns);
    return maker.MakeSelectQuery(tables::Calendars, u"profile_id", profileId);
}

CString SelectQuery(const SubTable& subTable, SQLMaker& maker, const CString& calendarId) {
    maker.Clear();
    maker.AddColumns(*subTable.columns);
    return maker.MakeSelectQuery(subTable.table, u"calendar_id", calendarId);
}

CString InsertQuery(const CalendarKind& kind, const CCalendar& item, int profileId) {
    SQLMaker maker;
    StatementClock clock;
    for (Field field : kind.insertFields) {
        if (field == Field::Type) {
            // The code comes from the kind, not from item.calendar_type, so an item routed through
            // KindForInsert with type 0 is written as 1.
            maker.AddInt(ColumnOf(field), kind.type);
        } else {
            AddValue(maker, field, item, profileId, clock);
        }
    }
    return maker.MakeInsertQuery(tables::Calendars);
}

void ReadRow(const CalendarKind& kind, SQLMaker& maker, QList<QVariant>& row, CCalendar& item) {
    item.id = maker.GetInt(row, u"calendar_id");
    item.is_deleted = maker.GetInt(row, u"is_deleted");
    item.created_time = maker.GetDate(row, ColumnOf(Field::Created));
    item.modified_time = maker.GetDate(row, ColumnOf(Field::Modified));
    item.xmodified_time = maker.GetDate(row, ColumnOf(Field::XModified));
    item.outlook_id = maker.GetString(row, ColumnOf(Field::OutlookId));
    item.obj_uid = maker.GetString(row, ColumnOf(Field::ObjUid));
    // The kind is taken from the table entry that selected the row, not read from the row's own
    // calendar_type column.
    item.calendar_type = kind.type;
    for (Field field : kind.readFields) ReadValue(maker, row, field, item);
}

CString RecurrenceInsert(int calendarId, CCalendar* item) {
    const RecurrenceData* data = item != nullptr ? item->recurrence.GetRecurrenceData() : nullptr;
    if (data == nullptr)
        return CString();
    SQLMaker maker;
    maker.AddInt(u"calendar_id", calendarId);
    maker.AddInt(u"recurrence_type", ConvertRecurrenceType_Calendar2DB(data->type));
    // An end date wins over a count: with a valid end, recurrence_count is stored as -1 and
    // recurrence_time as the end. Without one, the count is stored and recurrence_time is left
    // out.
    if (data->end.GetStatus() == COleDateTime::valid) {
        maker.AddDate(u"recurrence_time", data->end);
        maker.AddInt(u"recurrence_count", -1);
    } else {
        maker.AddInt(u"recurrence_count", data->count);
    }
    // Packs the whole pattern into one integer. For example, weekly on Monday with interval 2
    // gives 0x02 | (2 << 8) = 0x202.
    maker.AddInt(u"recurrence_value", ConvertRecurrenceValue_Calendar2DB(item));
    return maker.MakeInsertQuery(tables::CalendarRecurrences);
}

CString AlarmInsert(int calendarId, CCalendar* item) {
    if (item == nullptr)
        return CString();
    SQLMaker maker;
    maker.AddInt(u"calendar_id", calendarId);
    // When the alarm is off, the row carries calendar_id only. Both runtime and alarm_date are
    // written for either alarm type, and on load the valid date takes precedence.
    if (HasStoredAlarm(*item)) {
        maker.AddInt(u"runtime", ConvertAlarmRuntime_Calendar2DB(item));
        maker.AddDate(u"alarm_date", item->reminder.alarm_time);
    }
    return maker.MakeInsertQuery(tables::CalendarAlarms);
}

CString CategoryInsert(int calendarId, const CCategory& category) {
    SQLMaker maker;
    maker.AddInt(u"calendar_id", calendarId);
    maker.AddText(u"category_name", category.name);
    return maker.MakeInsertQuery(tables::CalendarCategories);
}

CString AttendeeInsert(int calendarId, const CAttendee& attendee) {
    SQLMaker maker;
    maker.AddInt(u"calendar_id", calendarId);
    maker.AddText(u"attendee_name", attendee.name);
    // A code of 0 is left NULL, which loads as 0.
    for (const auto& [column, field] : kAttendeeCodes) {
        // A zero code is left out of the statement, so its column stays NULL.
        if (attendee.*field != 0)
            maker.AddInt(column, attendee.*field);
    }
    return maker.MakeInsertQuery(tables::CalendarAttendees);
}

}  // namespace calendar_store
