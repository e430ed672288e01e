/*
 * Turns a recurrence pattern into a phrase and into JSON, both driven by the kKinds table. Each
 * row maps a pattern type to its interval words, a function naming its lists and a function
 * wording its days. Describe finds the row by type. RecurrenceText joins the interval word, the
 * days phrase, a count and an end day. RecurrenceJson writes the common numbers and then each
 * named list. A type with no row still gets text and JSON, only without days or lists.
 */
#include "RecurrenceText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "Codes.h"

namespace zpdata {

namespace {

struct NamedList {
    const char* name;
    const RecurrenceList* values;
};

// The lists of a pattern of each kind, under their JSON names.
template <class Kind>
const Kind& As(const RecurrenceData& pattern) {
    return static_cast<const Kind&>(pattern);
}
QList<NamedList> NoLists(const RecurrenceData&) {
    return {};
}
QList<NamedList> WeeklyLists(const RecurrenceData& p) {
    return {{"week_days", &As<WeeklyData>(p).week_days}};
}
QList<NamedList> MonthlyByPositionLists(const RecurrenceData& p) {
    const auto& pattern = As<MonthlyByPosData>(p);
    return {{"positions", &pattern.positions}, {"week_days", &pattern.week_days}};
}
QList<NamedList> MonthlyByDayLists(const RecurrenceData& p) {
    return {{"month_days", &As<MonthlyByDayData>(p).month_days}};
}
QList<NamedList> YearlyByMonthLists(const RecurrenceData& p) {
    const auto& pattern = As<YearlyByMonthData>(p);
    return {{"months", &pattern.months}, {"month_days", &pattern.month_days}};
}
QList<NamedList> YearlyByDayLists(const RecurrenceData& p) {
    const auto& pattern = As<YearlyByDayData>(p);
    return {{"year_days", &pattern.year_days},
            {"months", &pattern.months},
            {"positions", &pattern.positions},
            {"week_days", &pattern.week_days}};
}

// 11 to 13 in the last two digits take "th" (111th, 212th); otherwise the last digit decides: 1st,
// 22nd, 23rd, 105th.
QString Ordinal(int n) {
    const int lastTwo = n % 100;
    const int last = n % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return QString::number(n) + QLatin1String(suffix);
}

// Each value through `name`, joined by ", ".
template <class Name>
QString Join(const RecurrenceList& values, Name name) {
    QStringList parts;
    for (int value : values) parts << name(value);
    return parts.join(QStringLiteral(", "));
}

// Days run 0 to 6 from Sunday; any other value, such as 7, is shown as its number.
QString WeekDays(const RecurrenceList& days) {
    static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return Join(days, [](int day) {
        return day >= 0 && day <= 6 ? QLatin1String(kNames[day]) : QString::number(day);
    });
}
// Months count from 1, so 1 is Jan; an out-of-range value such as 13 becomes "month 13".
QString Months(const RecurrenceList& months) {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return Join(months, [](int month) {
        return month >= 1 && month <= 12 ? QLatin1String(kNames[month - 1])
                                         : QStringLiteral("month %1").arg(month);
    });
}
QString Ordinals(const RecurrenceList& values) {
    return Join(values, Ordinal);
}
QString Numbers(const RecurrenceList& values) {
    return Join(values, [](int value) { return QString::number(value); });
}

// What follows "weekly", "every 2 months" and so on: "on Mon, Wed".
QString NoDays(const RecurrenceData&) {
    return QString();
}
// An empty weekly day list adds no phrase, so the text is just "weekly" or "every N weeks".
QString WeeklyDays(const RecurrenceData& p) {
    const auto& pattern = As<WeeklyData>(p);
    return pattern.week_days.IsEmpty() ? QString() : "on " + WeekDays(pattern.week_days);
}
// Positions {2} with week_days {2} give "on the 2nd Tue".
QString MonthlyByPositionDays(const RecurrenceData& p) {
    const auto& pattern = As<MonthlyByPosData>(p);
    return QStringLiteral("on the %1 %2")
        .arg(Ordinals(pattern.positions), WeekDays(pattern.week_days));
}
QString MonthlyByDayDays(const RecurrenceData& p) {
    return "on the " + Ordinals(As<MonthlyByDayData>(p).month_days);
}
// Month_days {29} with months {2} give "on 29 Feb".
QString YearlyByMonthDays(const RecurrenceData& p) {
    const auto& pattern = As<YearlyByMonthData>(p);
    // Without days the pattern repeats on the day of its start.
    if (pattern.month_days.IsEmpty())
        return "in " + Months(pattern.months);
    return QStringLiteral("on %1 %2").arg(Numbers(pattern.month_days), Months(pattern.months));
}
// Day-of-year numbers override the other lists: year_days {1, 100} gives "on day 1, 100 of the
// year". Otherwise positions {1}, week_days {1} and months {9} give "on the 1st Mon of Sep".
QString YearlyByDayDays(const RecurrenceData& p) {
    const auto& pattern = As<YearlyByDayData>(p);
    if (!pattern.year_days.IsEmpty())
        return "on day " + Numbers(pattern.year_days) + " of the year";
    return QStringLiteral("on the %1 %2 of %3")
        .arg(Ordinals(pattern.positions), WeekDays(pattern.week_days), Months(pattern.months));
}

struct KindDescription {
    int type;
    const char* once;  // the word for an interval of 1
    const char* unit;  // "every N <unit>s"
    QList<NamedList> (*lists)(const RecurrenceData&);
    QString (*days)(const RecurrenceData&);
};

// Describe searches this table in order. The two monthly kinds share their words, as do the two
// yearly kinds; each differs only in its lists and days.
const KindDescription kKinds[] = {
    {recurrence_kind::kDaily, "daily", "day", NoLists, NoDays},
    {recurrence_kind::kWeekly, "weekly", "week", WeeklyLists, WeeklyDays},
    {recurrence_kind::kMonthlyByPos, "monthly", "month", MonthlyByPositionLists,
     MonthlyByPositionDays},
    {recurrence_kind::kMonthlyByDay, "monthly", "month", MonthlyByDayLists, MonthlyByDayDays},
    {recurrence_kind::kYearlyByMonth, "yearly", "year", YearlyByMonthLists, YearlyByMonthDays},
    {recurrence_kind::kYearlyByDay, "yearly", "year", YearlyByDayLists, YearlyByDayDays},
};

const KindDescription* Describe(const RecurrenceData& pattern) {
    for (const KindDescription& kind : kKinds) {
        if (kind.type == pattern.type)
            return &kind;
    }
    return nullptr;
}

}  // namespace

QString RecurrenceText(const RecurrenceData* pattern, const TimeDisplay& times) {
    if (pattern == nullptr)
        return QString();
    const KindDescription* kind = Describe(*pattern);
    if (kind == nullptr)
        return QStringLiteral("pattern kind %1").arg(pattern->type);
    // Only an interval of exactly 1 uses the single word. Interval 3 on a weekly pattern gives
    // "every 3 weeks", and 0 or a negative interval also takes the "every" form.
    QStringList words{pattern->interval == 1
                          ? QString::fromLatin1(kind->once)
                          : QStringLiteral("every %1 %2s").arg(pattern->interval).arg(kind->unit)};
    const QString days = kind->days(*pattern);
    if (!days.isEmpty())
        words << days;
    QString text = words.join(QLatin1Char(' '));
    // A count of 0 or less adds nothing, and an invalid end adds nothing. Both can appear
    // together, the end shown as a day in the display's zone.
    if (pattern->count > 0)
        text += QStringLiteral(", %1 times").arg(pattern->count);
    if (pattern->end.GetStatus() == COleDateTime::valid)
        text += ", until " + times.Day(pattern->end);
    return text;
}

QJsonValue RecurrenceJson(const RecurrenceData* pattern) {
    if (pattern == nullptr)
        return QJsonValue(QJsonValue::Null);
    // The end is always written as UTC through MomentJson, and becomes null when invalid, whatever
    // zone the text form uses.
    QJsonObject json{{"type", pattern->type},
                     {"interval", pattern->interval},
                     {"count", pattern->count},
                     {"end", MomentJson(pattern->end)}};
    const KindDescription* kind = Describe(*pattern);
    // A type with no kKinds row keeps only the four common fields.
    for (const NamedList& list : kind ? kind->lists(*pattern) : QList<NamedList>()) {
        QJsonArray values;
        for (int value : *list.values) values.append(value);
        json.insert(QLatin1String(list.name), values);
    }
    return json;
}

}  // namespace zpdata
