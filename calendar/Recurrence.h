// The recurrence model of a calendar item: one pattern of the RecurrenceData
// family, held by a CRecurrence.
//
// Six kinds exist; each adds its lists of numbers to the four fields that every
// pattern has. Patterns are created and destroyed only by CRecurrence, whose
// setters replace the pattern entirely and fill every list by sorted insertion
// (ascending, no value twice, whatever order the caller gives).
//
//   kind                 type  lists (in order)                        lists compared by ==
//   DailyData             1    -                                       -
//   WeeklyData            2    week_days                               week_days
//   MonthlyByPosData      3    positions, week_days                    positions, week_days
//   MonthlyByDayData      4    month_days                              month_days
//   YearlyByMonthData     5    months, month_days                      months
//   YearlyByDayData       6    year_days, months, positions, week_days year_days
//
// Weekday numbers run from 0 (Sunday) to 6 (Saturday). The list comparison is
// one-sided: list A matches list B when every element of A occurs in B.
#pragma once

#include "platform/Afx.h"

using RecurrenceList = CArray<int, int const&>;

// The pattern kinds, as RecurrenceData::type holds them (the table above).
namespace recurrence_kind {
constexpr int kDaily = 1;
constexpr int kWeekly = 2;
constexpr int kMonthlyByPos = 3;
constexpr int kMonthlyByDay = 4;
constexpr int kYearlyByMonth = 5;
constexpr int kYearlyByDay = 6;
}  // namespace recurrence_kind

class ZPDATAMGR_EXPORT RecurrenceData {
public:
    RecurrenceData(const RecurrenceData&) = default;
    RecurrenceData& operator=(const RecurrenceData&) = default;

    // Base rule: equal type, interval and count, and end dates of equal
    // status (and equal value when valid); two null ends are equal, any other
    // pair of non-valid ends is not. Kinds with lists then compare lists.
    virtual bool operator==(const RecurrenceData& other) const;
    // The negation of this pattern's own (virtual) operator==.
    virtual bool operator!=(const RecurrenceData& other) const { return !(*this == other); }

    int type;
    int interval = 1;
    int count = 0;
    COleDateTimeNull end;

protected:
    explicit RecurrenceData(int kind) : type(kind) {}
    virtual ~RecurrenceData() = default;

    // The base rule, then every listed list of `mine` matched one-sidedly
    // against the same list of `other` (which has the same kind once the
    // base rule holds).
    template <class Kind, class... Lists>
    static bool Matches(const Kind& mine, const RecurrenceData& other, Lists... lists) {
        if (!mine.RecurrenceData::operator==(other))
            return false;
        const Kind& same = static_cast<const Kind&>(other);
        return (ListMatches(mine.*lists, same.*lists) && ...);
    }
    static bool ListMatches(const RecurrenceList& mine, const RecurrenceList& other);

private:
    friend class CRecurrence;
    virtual void DeleteThis() = 0;
};

class ZPDATAMGR_EXPORT DailyData : public RecurrenceData {
public:
    DailyData(const DailyData&) = default;
    DailyData& operator=(const DailyData&) = default;

private:
    friend class CRecurrence;
    DailyData() : RecurrenceData(recurrence_kind::kDaily) {}
    ~DailyData() override = default;
    void DeleteThis() override { delete this; }
};

class ZPDATAMGR_EXPORT WeeklyData : public RecurrenceData {
public:
    WeeklyData(const WeeklyData&) = delete;
    WeeklyData& operator=(const WeeklyData&) = delete;
    bool operator==(const RecurrenceData& other) const override {
        return Matches(*this, other, &WeeklyData::week_days);
    }

    RecurrenceList week_days;

private:
    friend class CRecurrence;
    WeeklyData() : RecurrenceData(recurrence_kind::kWeekly) {}
    ~WeeklyData() override = default;
    void DeleteThis() override { delete this; }
};

class ZPDATAMGR_EXPORT MonthlyByPosData : public RecurrenceData {
public:
    MonthlyByPosData(const MonthlyByPosData&) = delete;
    MonthlyByPosData& operator=(const MonthlyByPosData&) = delete;
    bool operator==(const RecurrenceData& other) const override {
        return Matches(*this, other, &MonthlyByPosData::positions, &MonthlyByPosData::week_days);
    }

    RecurrenceList positions;
    RecurrenceList week_days;

private:
    friend class CRecurrence;
    MonthlyByPosData() : RecurrenceData(recurrence_kind::kMonthlyByPos) {}
    ~MonthlyByPosData() override = default;
    void DeleteThis() override { delete this; }
};

class ZPDATAMGR_EXPORT MonthlyByDayData : public RecurrenceData {
public:
    MonthlyByDayData(const MonthlyByDayData&) = delete;
    MonthlyByDayData& operator=(const MonthlyByDayData&) = delete;
    bool operator==(const RecurrenceData& other) const override {
        return Matches(*this, other, &MonthlyByDayData::month_days);
    }

    RecurrenceList month_days;

private:
    friend class CRecurrence;
    MonthlyByDayData() : RecurrenceData(recurrence_kind::kMonthlyByDay) {}
    ~MonthlyByDayData() override = default;
    void DeleteThis() override { delete this; }
};

class ZPDATAMGR_EXPORT YearlyByMonthData : public RecurrenceData {
public:
    YearlyByMonthData(const YearlyByMonthData&) = delete;
    YearlyByMonthData& operator=(const YearlyByMonthData&) = delete;
    // month_days plays no part in the comparison.
    bool operator==(const RecurrenceData& other) const override {
        return Matches(*this, other, &YearlyByMonthData::months);
    }

    RecurrenceList months;
    RecurrenceList month_days;

private:
    friend class CRecurrence;
    YearlyByMonthData() : RecurrenceData(recurrence_kind::kYearlyByMonth) {}
    ~YearlyByMonthData() override = default;
    void DeleteThis() override { delete this; }
};

class ZPDATAMGR_EXPORT YearlyByDayData : public RecurrenceData {
public:
    YearlyByDayData(const YearlyByDayData&) = delete;
    YearlyByDayData& operator=(const YearlyByDayData&) = delete;
    // Only year_days is compared; the Outlook form's lists play no part.
    bool operator==(const RecurrenceData& other) const override {
        return Matches(*this, other, &YearlyByDayData::year_days);
    }

    RecurrenceList year_days;
    RecurrenceList months;
    RecurrenceList positions;
    RecurrenceList week_days;

private:
    friend class CRecurrence;
    YearlyByDayData() : RecurrenceData(recurrence_kind::kYearlyByDay) {}
    ~YearlyByDayData() override = default;
    void DeleteThis() override { delete this; }
};

class CCalendar;

// Holder of at most one pattern; null means the item does not repeat. Every
// setter destroys the previous pattern, creates one of its kind, copies the
// lists by sorted insertion, and sets interval, count and (when given) end.
class ZPDATAMGR_EXPORT CRecurrence : public CObject {
public:
    CRecurrence(const CRecurrence&) = delete;
    CRecurrence& operator=(const CRecurrence&) = delete;

    void SetDaily(int interval, int count, const COleDateTime* end);
    // Null or empty `weekDays` gives an empty weekday list.
    void SetWeekly(int interval, int count, const COleDateTime* end,
                   const RecurrenceList* weekDays);
    void SetMonthlyByPos(int interval, const RecurrenceList& positions,
                         const RecurrenceList& weekDays, int count, const COleDateTime* end);
    void SetMonthlyByDay(int interval, const RecurrenceList& monthDays, int count,
                         const COleDateTime* end);
    void SetYearlyByMonth(int interval, const RecurrenceList& months,
                          const RecurrenceList& monthDays, int count, const COleDateTime* end);
    // Fills year_days only.
    void SetYearlyByDay(int interval, const RecurrenceList& yearDays, int count,
                        const COleDateTime* end);
    // The n-th weekday of a month: fills months, positions and week_days only.
    void SetYearlyByDay_Outlook(int interval, const RecurrenceList& months,
                                const RecurrenceList& positions, const RecurrenceList& weekDays,
                                int count, const COleDateTime* end);

    const RecurrenceData* GetRecurrenceData() const { return data; }
    void ResetRecurrenceData();

    // Two holders without a pattern are equal; with and without, unequal;
    // otherwise this pattern's operator== decides.
    bool operator==(const CRecurrence& other) const;
    bool operator!=(const CRecurrence& other) const { return !(*this == other); }

    // Inserts `value` into the ascending list `list` unless it is already there.
    static void InsertSorted(RecurrenceList& list, int value);

private:
    friend class CCalendar;
    CRecurrence() = default;
    ~CRecurrence() override;

    template <class Kind>
    Kind* Start(int interval);
    void Finish(int count, const COleDateTime* end);
    static void CopySorted(RecurrenceList& list, const RecurrenceList& source);

    RecurrenceData* data = nullptr;
};
