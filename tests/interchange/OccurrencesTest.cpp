// Occurrences: a weekly 09:00 meeting stays at 09:00 local across the March
// and October daylight-saving changes in its zone, minus its exception dates;
// each pattern kind expands as RFC 5545 says; a kept rule is the rule.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDate>
#include <QStringList>
#include <QTimeZone>

#include <functional>

#include <ZPDataMgr.h>

namespace {

// Converts to UTC and copies the fields down to whole seconds, so any milliseconds are dropped.
COleDateTime Ole(const QDateTime& time) {
    const QDateTime u = time.toUTC();
    return COleDateTime(u.date().year(), u.date().month(), u.date().day(), u.time().hour(),
                        u.time().minute(), u.time().second());
}

// Reads the COleDateTime fields as a UTC time and shows it in the given zone.
QDateTime Local(const COleDateTime& utc, const QTimeZone& zone) {
    return QDateTime(QDate(utc.GetYear(), utc.GetMonth(), utc.GetDay()),
                     QTime(utc.GetHour(), utc.GetMinute(), utc.GetSecond()), Qt::UTC)
        .toTimeZone(zone);
}

// "yyyy-MM-dd HH:mm-HH:mm" of each occurrence, in `zone`.
QStringList Describe(const std::vector<occurrences::Occurrence>& found, const QTimeZone& zone) {
    QStringList lines;
    for (const occurrences::Occurrence& o : found)
        lines << Local(o.start, zone).toString("yyyy-MM-dd HH:mm") + "-" +
                     Local(o.end, zone).toString("HH:mm");
    return lines;
}

struct ZoneCase {
    const char* zone;
    QDate skipped;  // the Monday after the spring change
};
// Berlin changes on 28 March 2027 and New York on 14 March, so the Monday after each change is the
// 29th and the 15th.
const ZoneCase kZones[] = {{"Europe/Berlin", QDate(2027, 3, 29)},
                           {"America/New_York", QDate(2027, 3, 15)}};

TEST(Occurrences, AWeeklyMeetingStaysAt0900LocalAcrossBothChanges) {
    for (const ZoneCase& z : kZones) {
        SCOPED_TRACE(z.zone);
        const QTimeZone zone(z.zone);
        CCalendar item;
        item.calendar_type = calendar_kind::kSchedule;
        item.time_zone_id = CString(QString::fromLatin1(z.zone));
        // The first meeting is 09:00 local on 1 March, so its stored UTC start is 08:00 for Berlin
        // and 14:00 for New York.
        const QDateTime first(QDate(2027, 3, 1), QTime(9, 0), zone);
        item.start_time = Ole(first);
        item.end_time = Ole(first.addSecs(3600));
        RecurrenceList monday;
        monday.Add(1);
        item.recurrence.SetWeekly(1, 0, nullptr, &monday);
        item.exception_dates.Add(Ole(QDateTime(z.skipped, QTime(9, 0), zone)));
        // The two 35-day windows run from local midnight. The first covers the spring change and
        // the skipped Monday. The second, from 18 October, covers Berlin's 31 October change and
        // New York's 7 November change.
        for (const QDate& from : {QDate(2027, 3, 1), QDate(2027, 10, 18)}) {
            const std::vector<occurrences::Occurrence> found =
                occurrences::Of(item, Ole(QDateTime(from, QTime(0, 0), zone)),
                                Ole(QDateTime(from.addDays(35), QTime(0, 0), zone)));
            QStringList expected;
            // The expected list is every Monday in the window except the skipped one, each at
            // 09:00 to 10:00 local.
            for (QDate day = from; day < from.addDays(35); day = day.addDays(1)) {
                if (day.dayOfWeek() == Qt::Monday && day != z.skipped)
                    expected << day.toString("yyyy-MM-dd") + " 09:00-10:00";
            }
            EXPECT_EQ(Describe(found, zone), expected);
        }
    }
}

struct KindCase {
    const char* name;
    std::function<void(CCalendar&)> fill;
    QStringList dates;  // the occurrences in January to March 2027, UTC dates
};

RecurrenceList List(std::initializer_list<int> values) {
    RecurrenceList list;
    for (int v : values) list.Add(v);
    return list;
}

// The item starts on Monday 4 January at 12:00 UTC. Every 10th day four times gives 4, 14 and 24
// January and 3 February. Tuesday 5 January is the first Tuesday, so the 12th is the second. The
// kept rule -1 gives 28 February, although the packed pattern holds 31.
const KindCase kKinds[] = {
    {"DailyEveryTenthDayFourTimes",
     [](CCalendar& c) { c.recurrence.SetDaily(10, 4, nullptr); },
     {"2027-01-04", "2027-01-14", "2027-01-24", "2027-02-03"}},
    {"MonthlySecondTuesday",
     [](CCalendar& c) { c.recurrence.SetMonthlyByPos(1, List({2}), List({2}), 0, nullptr); },
     {"2027-01-12", "2027-02-09", "2027-03-09"}},
    {"MonthlyLastFriday",
     [](CCalendar& c) { c.recurrence.SetMonthlyByPos(1, List({5}), List({5}), 0, nullptr); },
     {"2027-01-29", "2027-02-26", "2027-03-26"}},
    {"MonthlyOnThe15th",
     [](CCalendar& c) { c.recurrence.SetMonthlyByDay(1, List({15}), 0, nullptr); },
     {"2027-01-15", "2027-02-15", "2027-03-15"}},
    {"YearlyOnThe21stOfMarch",
     [](CCalendar& c) { c.recurrence.SetYearlyByMonth(1, List({3}), List({21}), 0, nullptr); },
     {"2027-03-21"}},
    {"KeptRuleLastDayOfTheMonth",
     [](CCalendar& c) {
         c.recurrence.SetMonthlyByDay(1, List({31}), 0, nullptr);
         c.recurrence_rule = u"FREQ=MONTHLY;BYMONTHDAY=-1";
     },
     {"2027-01-31", "2027-02-28", "2027-03-31"}},
};

TEST(Occurrences, EachKindExpandsAsTheRuleSays) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CCalendar item;
        item.calendar_type = calendar_kind::kSchedule;
        item.time_zone_id = u"UTC";
        // The window is 1 January to 1 April, so the yearly case has only one occurrence.
        item.start_time = COleDateTime(2027, 1, 4, 12, 0, 0);
        item.end_time = COleDateTime(2027, 1, 4, 13, 0, 0);
        kind.fill(item);
        QStringList dates;
        for (const occurrences::Occurrence& o : occurrences::Of(
                 item, COleDateTime(2027, 1, 1, 0, 0, 0), COleDateTime(2027, 4, 1, 0, 0, 0)))
            dates << QString::fromUtf8(
                QDate(o.start.GetYear(), o.start.GetMonth(), o.start.GetDay())
                    .toString(Qt::ISODate)
                    .toUtf8());
        EXPECT_EQ(dates, kind.dates);
    }
}

TEST(Occurrences, AnItemWithoutPatternOccursOnceAndACollectionIsSorted) {
    CCalendar late, early;
    late.start_time = COleDateTime(2027, 2, 2, 10, 0, 0);
    late.end_time = COleDateTime(2027, 2, 2, 11, 0, 0);
    early.start_time = COleDateTime(2027, 2, 1, 10, 0, 0);
    early.end_time = COleDateTime(2027, 2, 1, 11, 0, 0);
    // The collection form returns occurrences in time order and not in the order the items are
    // given, so the early item comes first.
    const std::vector<occurrences::Occurrence> found = occurrences::Of(
        {&late, &early}, COleDateTime(2027, 2, 1, 0, 0, 0), COleDateTime(2027, 2, 3, 0, 0, 0));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].item, &early);
    EXPECT_EQ(found[1].item, &late);
    // An item with no pattern occurs only at its own start, so a window after it is empty.
    EXPECT_TRUE(
        occurrences::Of(late, COleDateTime(2027, 2, 3, 0, 0, 0), COleDateTime(2027, 2, 4, 0, 0, 0))
            .empty());
}

}  // namespace
