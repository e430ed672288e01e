/*
 * Implements equality, copying and accessor helpers for calendar items and their parts.
 * CCalendar's assignment copies its fields one by one and rebuilds each recurrence through
 * CopyRecurrence, which calls the setter matching the pattern's kind instead of assigning the
 * data. The alarm, repeat and category helpers translate between the stored reminder, recurrence
 * and category list and the plain values callers pass. Expiry, alarm tone and tone path are kept
 * as extension items in text form; the numbers are read back with a parse that behaves like _wtoi.
 */
#include "calendar/Calendar.h"

namespace {

// Keys of the extension items written by NewXItem and read by FindXItem below.
constexpr char16_t kExpiry[] = u"X-EXPIRY";
constexpr char16_t kAlarmTone[] = u"X-ALARMTONE";
constexpr char16_t kAlarmTonePath[] = u"X-ALARMTONEPATH";

// Two date-times equal by the nullable rule: equal statuses, and equal values
// when valid; null equals null, any other non-valid status nothing.
bool SameDate(const COleDateTime& a, const COleDateTime& b) {
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    // Compares m_dt itself, so valid times must match to the stored fraction, unlike CReminder,
    // which compares to the minute.
    return a.GetStatus() == COleDateTime::valid && a.m_dt == b.m_dt;
}

// The number at the start of `text` as the runtime's _wtoi reads it: leading
// blanks, an optional sign, then digits; 0 when there are none.
int LeadingInt(const CString& text) {
    int i = 0;
    const int length = text.GetLength();
    while (i < length && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Capping the magnitude at 2^31 prevents overflow and lets -2147483648 survive the
        // negation. Examples: "99999999999" gives 2147483647, "-99999999999" gives -2147483648, "
        // 12ab" gives 12.
        if (value > 0x80000000LL)
            value = 0x80000000LL;
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFLL)
        value = 0x7FFFFFFFLL;
    return static_cast<int>(value);
}

CString NumberText(int value) {
    CString text;
    text.Format(u"%d", value);
    return text;
}

// Category names and their codes; only the first category counts.
struct CategoryCode {
    LPCWSTR name;
    unsigned long code;
};
constexpr CategoryCode kCategoryCodes[] = {
    {u"APPOINTMENT", 1},
    {u"ANNIVERSARY", 2},
    {u"BIRTHDAY", 0x20000},
};

// A negative index throws, but an index past the end returns null, so callers can probe for the
// end. The pointer refers into the array and goes stale if the array grows.
template <class T>
T* ElementAt(CArray<T, T const&>& list, int index) {
    if (index < 0)
        AfxThrowInvalidArgException();
    if (index >= list.GetSize())
        return nullptr;
    return &list.ElementAt(index);
}

}  // namespace

// Besides type and value_type, alarm_time is compared only when valid, and only down to the
// minute, so times that differ in seconds are equal. Two non-valid times with the same status are
// equal.
bool CReminder::operator==(const CReminder& other) const {
    if (type != other.type || value_type != other.value_type)
        return false;
    if (alarm_time.GetStatus() != other.alarm_time.GetStatus())
        return false;
    if (alarm_time.GetStatus() != COleDateTime::valid)
        return true;
    return alarm_time.GetYear() == other.alarm_time.GetYear() &&
           alarm_time.GetMonth() == other.alarm_time.GetMonth() &&
           alarm_time.GetDay() == other.alarm_time.GetDay() &&
           alarm_time.GetHour() == other.alarm_time.GetHour() &&
           alarm_time.GetMinute() == other.alarm_time.GetMinute();
}

// Both zone names and all four date-times must match, each date by SameDate.
bool CTimeZoneInfo::operator==(const CTimeZoneInfo& other) const {
    return SameDate(time1, other.time1) && SameDate(time2, other.time2) &&
           SameDate(time3, other.time3) && SameDate(time4, other.time4) && name1 == other.name1 &&
           name2 == other.name2;
}

// Only class, summary, description, location and status are compared, plus priority for to-do
// items; times, reminder, recurrence, categories and attendees do not take part.
bool CCalendar::operator==(const CCalendar& other) const {
    if (calendar_type == calendar_kind::kTodo && priority != other.priority)
        return false;
    return item_class == other.item_class && summary == other.summary &&
           description == other.description && location == other.location && status == other.status;
}

// Rebuilds target from the source's data by calling the setter for its kind with interval, count
// and the end date. No data, or a kind not handled here, leaves target reset.
void CCalendar::CopyRecurrence(CRecurrence& target, const CRecurrence& source) {
    const RecurrenceData* data = source.GetRecurrenceData();
    if (data == nullptr) {
        target.ResetRecurrenceData();
        return;
    }
    const COleDateTime end = data->end;
    switch (data->type) {
        case recurrence_kind::kDaily:
            target.SetDaily(data->interval, data->count, &end);
            break;
        case recurrence_kind::kWeekly:
            target.SetWeekly(data->interval, data->count, &end,
                             &static_cast<const WeeklyData*>(data)->week_days);
            break;
        case recurrence_kind::kMonthlyByPos: {
            const auto* p = static_cast<const MonthlyByPosData*>(data);
            target.SetMonthlyByPos(p->interval, p->positions, p->week_days, p->count, &end);
            break;
        }
        case recurrence_kind::kMonthlyByDay: {
            const auto* p = static_cast<const MonthlyByDayData*>(data);
            target.SetMonthlyByDay(p->interval, p->month_days, p->count, &end);
            break;
        }
        case recurrence_kind::kYearlyByMonth: {
            const auto* p = static_cast<const YearlyByMonthData*>(data);
            target.SetYearlyByMonth(p->interval, p->months, p->month_days, p->count, &end);
            break;
        }
        case recurrence_kind::kYearlyByDay: {
            const auto* p = static_cast<const YearlyByDayData*>(data);
            // A non-empty year-day list sets the by-day form; an empty one sets the month,
            // position and weekday form through the other yearly setter.
            if (!p->year_days.IsEmpty()) {
                target.SetYearlyByDay(p->interval, p->year_days, p->count, &end);
            } else {
                target.SetYearlyByDay_Outlook(p->interval, p->months, p->positions, p->week_days,
                                              p->count, &end);
            }
            break;
        }
        default:
            target.ResetRecurrenceData();
            break;
    }
}

// Self-assignment returns at once. The recurrences are rebuilt by CopyRecurrence, not assigned, so
// each item builds its own recurrence data.
CCalendar& CCalendar::operator=(const CCalendar& source) {
    if (&source == this)
        return *this;
    CopyVObject(source);
    calendar_type = source.calendar_type;
    allday = source.allday;
    set_holiday = source.set_holiday;
    item_class = source.item_class;
    time_zone = source.time_zone;
    reminder = source.reminder;
    start_time = source.start_time;
    end_time = source.end_time;
    todo_end_time = source.todo_end_time;
    reserved_time = source.reserved_time;
    summary = source.summary;
    description = source.description;
    location = source.location;
    color = source.color;
    CopyRecurrence(recurrence, source.recurrence);
    CopyRecurrence(second_recurrence, source.second_recurrence);
    priority = source.priority;
    status = source.status;
    categories = source.categories;
    attendees = source.attendees;
    exception_dates = source.exception_dates;
    recurrence_rule = source.recurrence_rule;
    time_zone_id = source.time_zone_id;
    return *this;
}

// The caller owns the returned item, which operator= fills from this one.
CCalendar* CCalendar::Clone() const {
    auto* copy = new CCalendar();
    *copy = *this;
    return copy;
}

// Returns a pointer into categories; a later Add may move the array and leave the pointer
// dangling.
CCategory* CCalendar::NewCategory(CString name) {
    return &categories.ElementAt(categories.Add(CCategory(name)));
}

CCategory* CCalendar::GetCategoryAt(int index) {
    return ElementAt(categories, index);
}

// Only categories[0] is looked up, ignoring case; an empty list or an unlisted name gives 0.
// Example: a first category "birthday" gives 0x20000.
unsigned long CCalendar::GetCategories() const {
    if (categories.IsEmpty())
        return 0;
    for (const CategoryCode& entry : kCategoryCodes) {
        if (categories[0].name.CompareNoCase(entry.name) == 0)
            return entry.code;
    }
    return 0;
}

CAttendee* CCalendar::NewAttendee(CString name) {
    return &attendees.ElementAt(attendees.Add(CAttendee(name)));
}

CAttendee* CCalendar::GetAttendeeAt(int index) {
    return ElementAt(attendees, index);
}

// Splits on ';' and adds each non-empty piece, so "a;;b;" adds a and b. Existing attendees are
// kept.
void CCalendar::ParseAttendees(CString list) {
    while (!list.IsEmpty()) {
        const int separator = list.Find(u';');
        CString piece;
        if (separator < 0) {
            piece = list;
            list.Empty();
        } else {
            piece = list.Left(separator);
            list = list.Mid(separator + 1);
        }
        if (!piece.IsEmpty())
            NewAttendee(piece);
    }
}

// Every name is followed by ';', including the last, so ParseAttendees on the result gives back
// the same names.
CString CCalendar::MakeAttendees2String() const {
    CString text;
    for (const CAttendee& attendee : attendees) {
        text += attendee.name;
        text += u';';
    }
    return text;
}

bool CCalendar::SetAlarmOff() {
    reminder.alarm_type = KESTREL_IDS::ALARM_OFF;
    // Nulling the time makes GetAlarmType report off, whatever type is stored.
    reminder.alarm_time.SetStatus(COleDateTime::null);
    return true;
}

bool CCalendar::SetAlarmRunTime(int minutes) {
    // The type is set even when the call then fails for a null start, which leaves alarm_time as
    // it was. Example: start 10:00 and 15 minutes give 09:45.
    reminder.alarm_type = KESTREL_IDS::ALARM_RUNTIME;
    if (start_time.GetStatus() == COleDateTime::null)
        return false;
    reminder.alarm_time = start_time - COleDateTimeSpan(0, 0, minutes, 0);
    return true;
}

bool CCalendar::SetAlarmDateTime(COleDateTime when) {
    if (when.GetStatus() != COleDateTime::valid)
        return false;
    reminder.alarm_type = KESTREL_IDS::ALARM_DATETIME;
    reminder.alarm_time = when;
    return true;
}

KESTREL_IDS::Alarm CCalendar::GetAlarmType() const {
    if (reminder.alarm_time.GetStatus() != COleDateTime::valid)
        return KESTREL_IDS::ALARM_OFF;
    return reminder.alarm_type;
}

// Gives the minutes from alarm to start, negative for an alarm after the start. The half-second
// nudge away from zero absorbs floating error before truncation: 14.9999 minutes becomes 15, not
// 14.
bool CCalendar::GetAlarmRuntime(int& minutes) const {
    if (start_time.GetStatus() == COleDateTime::null ||
        reminder.alarm_time.GetStatus() == COleDateTime::null) {
        minutes = 0;
        return false;
    }
    const double days = (start_time - reminder.alarm_time).GetTotalDays();
    const double halfSecond = 0.5 / 86400.0;
    minutes = static_cast<int>((days + (days < 0 ? -halfSecond : halfSecond)) * 1440.0);
    return true;
}

bool CCalendar::GetAlarmDateTime(COleDateTime& when) const {
    if (reminder.alarm_time.GetStatus() != COleDateTime::valid)
        return false;
    when = reminder.alarm_time;
    return true;
}

void CCalendar::SetRepeat(KESTREL_IDS::Repeat repeat, int interval, COleDateTime until) {
    // Nothing changes while start_time is null, and an unknown repeat value leaves the recurrence
    // as it is. Every setter gets a count of 0 and `until`; weekly passes no weekdays and yearly
    // an empty day list.
    if (start_time.GetStatus() == COleDateTime::null)
        return;
    switch (repeat) {
        case KESTREL_IDS::REPEAT_NONE:
            recurrence.ResetRecurrenceData();
            break;
        case KESTREL_IDS::REPEAT_DAILY:
            recurrence.SetDaily(interval, 0, &until);
            break;
        case KESTREL_IDS::REPEAT_WEEKLY:
            recurrence.SetWeekly(interval, 0, &until, nullptr);
            break;
        case KESTREL_IDS::REPEAT_MONTHLY: {
            RecurrenceList days;
            days.Add(start_time.GetDay());  // the day as stored, not in local time
            recurrence.SetMonthlyByDay(interval, days, 0, &until);
            break;
        }
        case KESTREL_IDS::REPEAT_YEARLY:
            recurrence.SetYearlyByDay(interval, RecurrenceList(), 0, &until);
            break;
        default:
            break;
    }
}

void CCalendar::GetRepeat(KESTREL_IDS::Repeat& repeat, int& interval, COleDateTime& until) const {
    const RecurrenceData* data = recurrence.GetRecurrenceData();
    // With no start or no pattern, the result is none, 0 and a null until.
    if (start_time.GetStatus() == COleDateTime::null || data == nullptr) {
        repeat = KESTREL_IDS::REPEAT_NONE;
        interval = 0;
        until.SetStatus(COleDateTime::null);
        return;
    }
    interval = data->interval;
    until = data->end;
    // Monthly-by-position and yearly-by-month patterns have no simple repeat
    // choice: the caller's value stays.
    switch (data->type) {
        case recurrence_kind::kDaily:
            repeat = KESTREL_IDS::REPEAT_DAILY;
            break;
        case recurrence_kind::kWeekly:
            repeat = KESTREL_IDS::REPEAT_WEEKLY;
            break;
        case recurrence_kind::kMonthlyByDay:
            repeat = KESTREL_IDS::REPEAT_MONTHLY;
            break;
        case recurrence_kind::kYearlyByDay:
            repeat = KESTREL_IDS::REPEAT_YEARLY;
            break;
        default:
            break;
    }
}

void CCalendar::SetExpiry(int expiry) {
    // Stored as decimal text; GetExpiry reads it back with LeadingInt and gives 0 when the item is
    // absent.
    NewXItem(kExpiry, NumberText(expiry), 0, -1);
}

int CCalendar::GetExpiry() const {
    const CXItem* item = FindXItem(kExpiry);
    return item != nullptr ? LeadingInt(item->value) : 0;
}

void CCalendar::SetAlarmTone(int tone) {
    NewXItem(kAlarmTone, NumberText(tone), 0, -1);
}

int CCalendar::GetAlarmTone() const {
    const CXItem* item = FindXItem(kAlarmTone);
    // An absent tone reads as -1, not 0 as for expiry.
    return item != nullptr ? LeadingInt(item->value) : -1;
}

void CCalendar::SetAlarmTonePath(CString path) {
    NewXItem(kAlarmTonePath, path, 0, -1);
}

CString CCalendar::GetAlarmTonePath() const {
    const CXItem* item = FindXItem(kAlarmTonePath);
    // An absent path reads as an empty string.
    return item != nullptr ? item->value : CString();
}
