/*
 * Expands a calendar item into the occurrences that start in the half-open range [from, to). An
 * item with no RRULE text from ical::RecurrenceRule and no extra dates from ical::ExtraDates gives
 * at most its own start. A repeating item runs the rule through libical's iterator on wall-clock
 * times in the item's zone (UTC for all-day items). The extra dates are added, then repeats and
 * exception dates are dropped, and each occurrence keeps the item's wall-clock length. The list
 * overload joins the items' results in start order, and each Occurrence points back at its item.
 */
#include "interchange/Occurrences.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include "interchange/ICalendar.h"

namespace occurrences {

namespace {

// Enough for a minutely rule over a few weeks; the iterator stops long before
// on any range a calendar shows.
constexpr int kMostSteps = 200000;
// Thirty seconds as a fraction of a day, the OLE unit; starts closer than this count as the same
// instant.
constexpr double kHalfMinute = 30.0 / 86400.0;

// Stored times are UTC, so the fields are taken as UTC.
QDateTime Utc(const COleDateTime& time) {
    return QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                     QTime(time.GetHour(), time.GetMinute(), time.GetSecond()), Qt::UTC);
}

COleDateTime Ole(const QDateTime& time) {
    const QDateTime u = time.toUTC();
    return COleDateTime(u.date().year(), u.date().month(), u.date().day(), u.time().hour(),
                        u.time().minute(), u.time().second());
}

// An empty time_zone_id, or one Qt does not know, falls back to the system zone.
QTimeZone ZoneOf(const CCalendar& item) {
    if (!item.time_zone_id.IsEmpty()) {
        const QTimeZone zone(item.time_zone_id.ToQString().toUtf8());
        if (zone.isValid())
            return zone;
    }
    return QTimeZone::systemTimeZone();
}

// A start within half a minute of any exception date is an exception.
bool IsException(const CCalendar& item, const COleDateTime& start) {
    for (INT_PTR i = 0; i < item.exception_dates.GetSize(); ++i) {
        if (std::fabs(item.exception_dates[i].m_dt - start.m_dt) < kHalfMinute)
            return true;
    }
    return false;
}

}  // namespace

std::vector<Occurrence> Of(const CCalendar& item, const COleDateTime& from,
                           const COleDateTime& to) {
    std::vector<Occurrence> found;
    // An item without a valid start has no occurrences.
    if (item.start_time.GetStatus() != COleDateTime::valid)
        return found;
    // A missing end makes each occurrence zero length.
    const COleDateTime end =
        item.end_time.GetStatus() == COleDateTime::valid ? item.end_time : item.start_time;
    const QByteArray rule = ical::RecurrenceRule(item);
    const std::vector<COleDateTime> extra = ical::ExtraDates(item);
    if (rule.isEmpty() && extra.empty()) {
        // A single item counts only when its start lies in [from, to); an item that began earlier
        // and still runs does not.
        if (item.start_time >= from && item.start_time < to)
            found.push_back({&item, item.start_time, end});
        return found;
    }
    // The rule runs on wall-clock (floating) times of the item's zone; all-day
    // items on their UTC dates.
    const bool allday = item.allday != 0;
    const QTimeZone zone = allday ? QTimeZone::utc() : ZoneOf(item);
    const QDateTime localStart = Utc(item.start_time).toTimeZone(zone);
    // The length on the wall clock, kept on a day with a daylight-saving change.
    const auto wall = [](const QDateTime& local) {
        return QDateTime(local.date(), local.time(), Qt::UTC);
    };
    // Start 01:00 and end 03:00 on a night the clocks jump from 02:00 to 03:00 is one hour elapsed
    // but 7200 wall seconds, so every occurrence ends two wall hours after its start.
    const qint64 wallLength = wall(localStart).secsTo(wall(Utc(end).toTimeZone(zone)));
    // The starts: the rule's (or the first start alone), then the extra dates.
    std::vector<COleDateTime> starts;
    if (rule.isEmpty()) {
        starts.push_back(item.start_time);
    } else {
        // The start goes in as a floating local time, so libical steps in wall-clock time and each
        // result is placed in the zone afterwards.
        icaltimetype dtstart = icaltime_null_time();
        dtstart.year = localStart.date().year();
        dtstart.month = localStart.date().month();
        dtstart.day = localStart.date().day();
        dtstart.hour = localStart.time().hour();
        dtstart.minute = localStart.time().minute();
        dtstart.second = localStart.time().second();
        dtstart.is_date = 0;
        const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.constData());
        // A rule text libical cannot read as a frequency gives no iterator, and then only the
        // extra dates count.
        icalrecur_iterator* it = recurrence.freq == ICAL_NO_RECURRENCE
                                     ? nullptr
                                     : icalrecur_iterator_new(recurrence, dtstart);
        for (int step = 0; it != nullptr && step < kMostSteps; ++step) {
            const icaltimetype next = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(next))
                break;
            const COleDateTime start =
                Ole(QDateTime(QDate(next.year, next.month, next.day),
                              QTime(next.hour, next.minute, next.second), zone));
            // The iterator runs from the first start, so starts before from are collected and
            // filtered below; kMostSteps bounds a long series.
            if (start >= to)
                break;
            starts.push_back(start);
        }
        if (it != nullptr)
            icalrecur_iterator_free(it);
    }
    starts.insert(starts.end(), extra.begin(), extra.end());
    std::sort(starts.begin(), starts.end(),
              [](const COleDateTime& a, const COleDateTime& b) { return a.m_dt < b.m_dt; });
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const COleDateTime& start = starts[i];
        // Starts are compared after sorting, so an RDATE within half a minute of a rule start
        // gives one occurrence.
        const bool repeated = i > 0 && std::fabs(starts[i - 1].m_dt - start.m_dt) < kHalfMinute;
        if (repeated || start < from || start >= to || IsException(item, start))
            continue;
        // The end is the start's wall time plus the wall length, placed back in the zone.
        const QDateTime endWall = wall(Utc(start).toTimeZone(zone)).addSecs(wallLength);
        const QDateTime endLocal(endWall.date(), endWall.time(), zone);
        found.push_back({&item, start, Ole(endLocal)});
    }
    return found;
}

std::vector<Occurrence> Of(const std::vector<const CCalendar*>& items, const COleDateTime& from,
                           const COleDateTime& to) {
    std::vector<Occurrence> all;
    for (const CCalendar* item : items) {
        const std::vector<Occurrence> mine = Of(*item, from, to);
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // stable_sort keeps the items' given order for equal starts.
    std::stable_sort(all.begin(), all.end(), [](const Occurrence& a, const Occurrence& b) {
        return a.start.m_dt < b.start.m_dt;
    });
    return all;
}

}  // namespace occurrences
