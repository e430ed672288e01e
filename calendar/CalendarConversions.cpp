#include "calendar/CalendarConversions.h"

#include "model/Utilities.h"

namespace {

// Memo colours: upper-case name <-> 24-bit colour 0xRRGGBB. The first entry is
// also the default in both directions.
//
//   name     code
//   YELLOW   0xF2EDAA
//   RED      0xF7A7AC
//   BLUE     0xCCEAFF
//   ORANGE   0xF9D8B1
//   GREEN    0xB8E6E2
//   PINK     0xFFD9DB
struct MemoColor {
    LPCWSTR name;
    unsigned long code;
};
constexpr MemoColor kMemoColors[] = {
    {u"YELLOW", 0xF2EDAA}, {u"RED", 0xF7A7AC},   {u"BLUE", 0xCCEAFF},
    {u"ORANGE", 0xF9D8B1}, {u"GREEN", 0xB8E6E2}, {u"PINK", 0xFFD9DB},
};
constexpr const MemoColor& kDefaultColor = kMemoColors[0];

// Priorities: the store's 1..9 scale (Outlook, vCalendar) against the item's
// 1 high, 2 normal, 3 low.
//
//   stored        calendar        calendar     stored
//   1..4          1               1            1
//   6..9          3               3            9
//   0, 5, >= 10   2               other        5
struct PriorityBand {
    unsigned long firstStored;
    unsigned long lastStored;
    int calendar;
};
constexpr PriorityBand kPriorityBands[] = {{1, 4, 1}, {6, 9, 3}};
constexpr int kNormalPriority = 2;
struct PriorityCode {
    int calendar;
    unsigned long stored;
};
constexpr PriorityCode kPriorityCodes[] = {{1, 1}, {3, 9}};
constexpr unsigned long kNormalStoredPriority = 5;

// Recurrence kinds: pattern type -> stored recurrence_type. The two monthly
// kinds swap; the mapping is its own inverse and everything else maps to 0.
//
//   pattern  0  1  2  3  4  5  6
//   stored   0  1  2  4  3  5  6
constexpr int kStoredRecurrenceType[] = {0, 1, 2, 4, 3, 5, 6};

int MapRecurrenceType(int type) {
    const int size = static_cast<int>(sizeof(kStoredRecurrenceType) / sizeof(int));
    return type >= 0 && type < size ? kStoredRecurrenceType[type] : 0;
}

// `value` moved up by `bits` as a bit pattern: a negative interval keeps its
// two's-complement bits in the packed word, without the undefined behaviour
// of shifting a negative int.
int Shifted(int value, int bits) {
    return static_cast<int>(static_cast<unsigned>(value) << bits);
}
int FirstOr(const RecurrenceList& list, int fallback) {
    return list.IsEmpty() ? fallback : list[0];
}
int InRangeOr(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}
int WeekBits(const RecurrenceList& weekDays) {
    int mask = 0;
    ConvertRecurrenceWeek_Calendar2Outlook(weekDays, mask);
    return mask;
}
// Bits 7-9 of the positional kinds: the first position minus 1, 0 when out of 0..4.
int PositionBits(const RecurrenceList& positions) {
    if (positions.IsEmpty())
        return 0;
    return InRangeOr(positions[0] - 1, 0, 4, 0) << 7;
}
RecurrenceList One(int value) {
    RecurrenceList list;
    list.Add(value);
    return list;
}
RecurrenceList WeekDaysOf(int value) {
    RecurrenceList days;
    ConvertRecurrenceWeek_Outlook2Calendar(value & 0x7F, days);
    return days;
}
// The stored position field (bits 7-9) back to a position 1..5.
int PositionOf(int value) {
    const int field = (value >> 7) & 7;
    return (field > 4 ? 0 : field) + 1;
}

}  // namespace

CString ConvertMemoColor_DB2Calendar(unsigned long code) {
    for (const MemoColor& color : kMemoColors) {
        if (color.code == code)
            return color.name;
    }
    return kDefaultColor.name;
}

unsigned long ConvertMemoColor_Calendar2DB(CString name) {
    name.MakeUpper();
    for (const MemoColor& color : kMemoColors) {
        if (name == color.name)
            return color.code;
    }
    return kDefaultColor.code;
}

int ConvertPriority_DB2Calendar(unsigned long priority) {
    for (const PriorityBand& band : kPriorityBands) {
        if (priority >= band.firstStored && priority <= band.lastStored)
            return band.calendar;
    }
    return kNormalPriority;
}

unsigned long ConvertPriority_Calendar2DB(int priority) {
    for (const PriorityCode& code : kPriorityCodes) {
        if (code.calendar == priority)
            return code.stored;
    }
    return kNormalStoredPriority;
}

int ConvertRecurrenceType_Calendar2DB(int type) {
    return MapRecurrenceType(type);
}
int ConvertRecurrenceType_DB2Calendar(int type) {
    return MapRecurrenceType(type);
}

void ConvertRecurrenceWeek_Calendar2Outlook(const RecurrenceList& weekDays, int& mask) {
    for (int day : weekDays) {
        if (day >= 0 && day <= 6)
            mask |= 1 << day;
    }
}

void ConvertRecurrenceWeek_Outlook2Calendar(int mask, RecurrenceList& weekDays) {
    for (int day = 0; day <= 6; ++day) {
        if (mask & (1 << day))
            weekDays.Add(day);
    }
}

// Layout of recurrence_value by pattern type (only the first element of each
// list is kept):
//
//   type                bits 0-7               bits 7-9    bits 8-15  bits 10-13  high bits
//   1 daily             interval (whole value)
//   2 weekly            weekday bits (0-6)                                        interval << 8
//   3 monthly by pos    weekday bits (0-6)     position-1                         interval << 10
//   4 monthly by day    month day                                                 interval << 8
//   5 yearly by month   month day (1..31)                  month                  interval << 16
//   6 yearly by day     weekday bits (0-6)     position-1             month       interval << 16
//
// A yearly-by-month pattern without days takes the local day of start_time.
int ConvertRecurrenceValue_Calendar2DB(CCalendar* item) {
    const RecurrenceData* data = item != nullptr ? item->recurrence.GetRecurrenceData() : nullptr;
    if (data == nullptr)
        return 0;
    switch (data->type) {
        case recurrence_kind::kDaily:
            return data->interval;
        case recurrence_kind::kWeekly:
            return WeekBits(static_cast<const WeeklyData*>(data)->week_days) |
                   Shifted(data->interval, 8);
        case recurrence_kind::kMonthlyByPos: {
            const auto* p = static_cast<const MonthlyByPosData*>(data);
            return WeekBits(p->week_days) | PositionBits(p->positions) | Shifted(p->interval, 10);
        }
        case recurrence_kind::kMonthlyByDay: {
            const auto* p = static_cast<const MonthlyByDayData*>(data);
            return FirstOr(p->month_days, 0) | Shifted(p->interval, 8);
        }
        case recurrence_kind::kYearlyByMonth: {
            const auto* p = static_cast<const YearlyByMonthData*>(data);
            // Without days the day of the local start is packed; an item without a
            // valid start has no such day (-1 would set every bit), so it packs day 1
            // as any other day outside 1 to 31 does.
            int value = InRangeOr(
                p->month_days.IsEmpty() ? Utc2Local(item->start_time).GetDay() : p->month_days[0],
                1, 31, 1);
            if (!p->months.IsEmpty())
                value |= InRangeOr(p->months[0], 1, 12, 1) << 8;
            if (p->interval >= 0)
                value |= Shifted(p->interval, 16);
            return value;
        }
        case recurrence_kind::kYearlyByDay: {
            const auto* p = static_cast<const YearlyByDayData*>(data);
            int value = WeekBits(p->week_days) | PositionBits(p->positions);
            if (!p->months.IsEmpty())
                value |= InRangeOr(p->months[0], 1, 12, 1) << 10;
            if (p->interval >= 0)
                value |= Shifted(p->interval, 16);
            return value;
        }
        default:
            return 0;
    }
}

void ConvertRecurrenceValue_DB2Calendar(CCalendar* item, int type, int value, int count,
                                        COleDateTime end) {
    if (item == nullptr)
        return;
    const COleDateTime* until = end.GetStatus() == COleDateTime::valid ? &end : nullptr;
    CRecurrence& recurrence = item->recurrence;
    const int yearlyInterval = (value >> 16) & 0xFFFF;
    switch (ConvertRecurrenceType_DB2Calendar(type)) {
        case recurrence_kind::kDaily:
            recurrence.SetDaily(value, count, until);
            break;
        case recurrence_kind::kWeekly: {
            const RecurrenceList days = WeekDaysOf(value);
            recurrence.SetWeekly((value >> 8) & 0xFF, count, until, &days);
            break;
        }
        case recurrence_kind::kMonthlyByDay:
            recurrence.SetMonthlyByDay((value >> 8) & 0xFF, One(InRangeOr(value & 0xFF, 1, 31, 1)),
                                       count, until);
            break;
        case recurrence_kind::kMonthlyByPos:
            recurrence.SetMonthlyByPos((value >> 10) & 0x1F, One(PositionOf(value)),
                                       WeekDaysOf(value), count, until);
            break;
        case recurrence_kind::kYearlyByMonth:
            recurrence.SetYearlyByMonth(yearlyInterval == 0 ? 1 : yearlyInterval,
                                        One(InRangeOr((value >> 8) & 0xFF, 1, 12, 1)),
                                        One(InRangeOr(value & 0xFF, 1, 31, 1)), count, until);
            break;
        case recurrence_kind::kYearlyByDay:
            recurrence.SetYearlyByDay_Outlook(yearlyInterval == 0 ? 1 : yearlyInterval,
                                              One(InRangeOr((value >> 10) & 0x1F, 1, 12, 1)),
                                              One(PositionOf(value)), WeekDaysOf(value), count,
                                              until);
            break;
        default:
            recurrence.ResetRecurrenceData();
            break;
    }
}

int ConvertAlarmRuntime_Calendar2DB(CCalendar* item) {
    int minutes = 0;
    if (item->GetAlarmType() == KESTREL_IDS::ALARM_RUNTIME)
        item->GetAlarmRuntime(minutes);
    return minutes;
}

void ConvertAlarmRuntime_DB2Calendar(CCalendar* item, int minutes) {
    item->SetAlarmRunTime(minutes);
}

COleDateTime ConvertAlarmDate_Calendar2DB(CCalendar* item) {
    COleDateTime when(0.0);
    if (!item->GetAlarmDateTime(when))
        return COleDateTime(0.0);
    return when;
}

void ConvertAlarmDate_DB2Calendar(CCalendar* item, COleDateTime date) {
    item->SetAlarmDateTime(date);
}
