/*
 * Implements comparison of recurrence patterns and the CRecurrence setters that build them. Each
 * setter calls Start, which frees the held pattern and allocates a fresh one of the requested kind
 * with its interval. The setter then fills that kind's lists through CopySorted, and Finish sets
 * count and, when given, end. Equality is layered: CRecurrence::operator== handles absent
 * patterns, the pattern's virtual operator== applies the base rule here, and ListMatches checks
 * the lists one-sidedly.
 */
#include "calendar/Recurrence.h"

bool RecurrenceData::operator==(const RecurrenceData& other) const {
    if (type != other.type || interval != other.interval || count != other.count)
        return false;
    if (end.GetStatus() != other.end.GetStatus())
        return false;
    // Statuses are already known to be equal here, so only one side's status needs checking.
    switch (end.GetStatus()) {
        case COleDateTime::null:
            return true;
        case COleDateTime::valid:
            return end.m_dt == other.end.m_dt;
        default:
            return false;  // invalid or error dates never compare equal
    }
}

// Each element of `mine` is searched linearly in `other`. For example, mine {1,3} against other
// {1,2,3} gives true, and the reverse gives false. An empty `mine` always matches.
bool RecurrenceData::ListMatches(const RecurrenceList& mine, const RecurrenceList& other) {
    for (int value : mine) {
        bool found = false;
        for (int candidate : other) {
            if (candidate == value) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

CRecurrence::~CRecurrence() {
    ResetRecurrenceData();
}

void CRecurrence::ResetRecurrenceData() {
    // Deletion goes through the virtual DeleteThis because each pattern's destructor is not
    // public.
    if (data != nullptr)
        data->DeleteThis();
    // Clearing the pointer lets a second reset, or the destructor after a reset, pass without
    // freeing again.
    data = nullptr;
}

// Expects `list` already ascending. For example, {2,5,9} with 6 gives {2,5,6,9}; with 5 it stays
// unchanged; with 1 it becomes {1,2,5,9}.
void CRecurrence::InsertSorted(RecurrenceList& list, int value) {
    // Scan from the back: an equal element ends the insertion, the first
    // smaller one gets `value` behind it, and none at all puts it in front.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i] == value)
            return;
        if (list[i] < value) {
            list.InsertAt(i + 1, value);
            return;
        }
    }
    list.InsertAt(0, value);
}

void CRecurrence::CopySorted(RecurrenceList& list, const RecurrenceList& source) {
    // Merges into whatever `list` holds rather than replacing it; the lists of a pattern fresh
    // from Start are empty. Duplicates in `source` collapse, so {3,1,3} yields {1,3}.
    for (int value : source) InsertSorted(list, value);
}

template <class Kind>
Kind* CRecurrence::Start(int interval) {
    // The old pattern is freed before the new one exists, so a setter always leaves exactly one
    // pattern of the new kind.
    ResetRecurrenceData();
    Kind* pattern = new Kind();
    pattern->interval = interval;
    data = pattern;
    // Returned with its own type so the caller can fill the kind-specific lists, while `data`
    // keeps only the base pointer.
    return pattern;
}

void CRecurrence::Finish(int count, const COleDateTime* end) {
    // Must follow Start, because `data` is dereferenced without a check.
    data->count = count;
    // A null `end` leaves the end as the new pattern was constructed.
    if (end != nullptr)
        data->end = *end;
}

void CRecurrence::SetDaily(int interval, int count, const COleDateTime* end) {
    Start<DailyData>(interval);
    Finish(count, end);
}

void CRecurrence::SetWeekly(int interval, int count, const COleDateTime* end,
                            const RecurrenceList* weekDays) {
    WeeklyData* pattern = Start<WeeklyData>(interval);
    if (weekDays != nullptr)
        CopySorted(pattern->week_days, *weekDays);
    Finish(count, end);
}

void CRecurrence::SetMonthlyByPos(int interval, const RecurrenceList& positions,
                                  const RecurrenceList& weekDays, int count,
                                  const COleDateTime* end) {
    MonthlyByPosData* pattern = Start<MonthlyByPosData>(interval);
    CopySorted(pattern->positions, positions);
    CopySorted(pattern->week_days, weekDays);
    Finish(count, end);
}

void CRecurrence::SetMonthlyByDay(int interval, const RecurrenceList& monthDays, int count,
                                  const COleDateTime* end) {
    MonthlyByDayData* pattern = Start<MonthlyByDayData>(interval);
    CopySorted(pattern->month_days, monthDays);
    Finish(count, end);
}

void CRecurrence::SetYearlyByMonth(int interval, const RecurrenceList& months,
                                   const RecurrenceList& monthDays, int count,
                                   const COleDateTime* end) {
    YearlyByMonthData* pattern = Start<YearlyByMonthData>(interval);
    CopySorted(pattern->months, months);
    CopySorted(pattern->month_days, monthDays);
    Finish(count, end);
}

void CRecurrence::SetYearlyByDay(int interval, const RecurrenceList& yearDays, int count,
                                 const COleDateTime* end) {
    YearlyByDayData* pattern = Start<YearlyByDayData>(interval);
    CopySorted(pattern->year_days, yearDays);
    Finish(count, end);
}

void CRecurrence::SetYearlyByDay_Outlook(int interval, const RecurrenceList& months,
                                         const RecurrenceList& positions,
                                         const RecurrenceList& weekDays, int count,
                                         const COleDateTime* end) {
    YearlyByDayData* pattern = Start<YearlyByDayData>(interval);
    CopySorted(pattern->months, months);
    CopySorted(pattern->positions, positions);
    CopySorted(pattern->week_days, weekDays);
    Finish(count, end);
}

bool CRecurrence::operator==(const CRecurrence& other) const {
    // Two absent patterns are equal; one absent and one present are not.
    if (data == nullptr || other.data == nullptr)
        return data == other.data;
    return *data == *other.data;
}
