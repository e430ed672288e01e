/*
 * Writes calendar items as iCalendar text through libical. WriteCalendar finds each item's zone
 * with ZoneOf and builds one component per item with ItemComponent. It then places one VTIMEZONE
 * per distinct zone ahead of the items and serialises the tree. ItemComponent maps the item's
 * fields to standard properties, or to X-ZP- properties where no standard one exists. It writes
 * RRULE, RDATE and EXDATE from RecurrenceRule and ExtraDates, which read either the kept rule text
 * or the structured recurrence data. ComparableForm writes a single item with its id and time
 * stamps cleared, giving the form imports compare.
 */
#include "interchange/ICalendar.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

#include "calendar/CalendarConversions.h"
#include "interchange/Attendees.h"

namespace ical {

namespace {

// Indexed by weekday code, from 0 for Sunday to 6 for Saturday; Days drops codes outside that
// range.
constexpr const char* kWeekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
// The line of a kept rule that holds its extra dates.
const QString kExtraDates = QStringLiteral("RDATE:");

// The zone an item's times are written in: its own, else the process's;
// empty for UTC (or a zone libical does not know).
QByteArray ZoneOf(const CCalendar& item) {
    // An item with no zone of its own uses the system zone. A zone libical has no built-in
    // definition for falls back to UTC, so WriteCalendar can always find a VTIMEZONE for what this
    // returns.
    QByteArray id = item.time_zone_id.IsEmpty() ? QTimeZone::systemTimeZoneId()
                                                : item.time_zone_id.ToQString().toUtf8();
    if (id.isEmpty() || id == "UTC" || id == "Etc/UTC" ||
        icaltimezone_get_builtin_timezone(id.constData()) == nullptr)
        return QByteArray();
    return id;
}

QDateTime Utc(const COleDateTime& time) {
    // Reads the stored fields as UTC wall time to the second; any fraction of a second is dropped.
    return QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                     QTime(time.GetHour(), time.GetMinute(), time.GetSecond()), Qt::UTC);
}

// A stored (UTC) time as the value of a date-time property in `zone`:
// "TZID=zone:local" parameters and value, or the UTC form.
QByteArray TimeProperty(const char* name, const COleDateTime& time, const QByteArray& zone) {
    const QDateTime utc = Utc(time);
    // Without a zone, the value is UTC with the Z suffix. With one, the same instant is converted
    // to the zone's local time and labelled with TZID.
    if (zone.isEmpty())
        return QByteArray(name) + ":" + utc.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    const QDateTime local = utc.toTimeZone(QTimeZone(zone));
    return QByteArray(name) + ";TZID=" + zone + ":" +
           local.toString("yyyyMMdd'T'HHmmss").toLatin1();
}

QByteArray DateProperty(const char* name, const QDate& date) {
    return QByteArray(name) + ";VALUE=DATE:" + date.toString("yyyyMMdd").toLatin1();
}

void AddLine(icalcomponent* component, const QByteArray& line) {
    // Parses a whole content line; a line libical cannot parse gives null and is silently not
    // added.
    icalproperty* property = icalproperty_new_from_string(line.constData());
    if (property != nullptr)
        icalcomponent_add_property(component, property);
}

void AddText(icalcomponent* component, icalproperty* (*make)(const char*), const CString& text) {
    if (!text.IsEmpty())
        icalcomponent_add_property(component, make(text.ToQString().toUtf8().constData()));
}

QStringList Days(const RecurrenceList& weekDays, const QString& prefix = QString()) {
    QStringList days;
    for (INT_PTR i = 0; i < weekDays.GetSize(); ++i) {
        if (weekDays[i] >= 0 && weekDays[i] <= 6)
            days << prefix + QString::fromLatin1(kWeekdays[weekDays[i]]);
    }
    return days;
}

QStringList Numbers(const RecurrenceList& list) {
    QStringList numbers;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) numbers << QString::number(list[i]);
    return numbers;
}

// BYDAY of positions and weekdays: 2TU; position 5 is the last, -1.
QStringList PositionedDays(const RecurrenceList& positions, const RecurrenceList& weekDays) {
    QStringList days;
    for (INT_PTR p = 0; p < positions.GetSize(); ++p) {
        // Each position is paired with every weekday: positions {1, 5} and weekdays {2} give 1TU
        // and -1TU.
        const int position = positions[p] == 5 ? -1 : positions[p];
        days << Days(weekDays, QString::number(position));
    }
    return days;
}

void AddAlarm(icalcomponent* component, const CCalendar& item) {
    int minutes = 0;
    COleDateTime when;
    QByteArray trigger;
    // A runtime offset of 15 minutes gives TRIGGER:-PT15M, before the start; -10 gives
    // TRIGGER:PT10M, after it. An alarm at a set time becomes an absolute UTC trigger, and with
    // neither, no VALARM is added.
    if (item.GetAlarmType() == KESTREL_IDS::ALARM_RUNTIME && item.GetAlarmRuntime(minutes))
        trigger = minutes >= 0 ? "TRIGGER:-PT" + QByteArray::number(minutes) + "M"
                               : "TRIGGER:PT" + QByteArray::number(-minutes) + "M";
    else if (item.GetAlarmType() == KESTREL_IDS::ALARM_DATETIME && item.GetAlarmDateTime(when))
        trigger =
            "TRIGGER;VALUE=DATE-TIME:" + Utc(when).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    if (trigger.isEmpty())
        return;
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    AddLine(alarm, "ACTION:DISPLAY");
    AddLine(alarm, trigger);
    // Every VALARM gets a DESCRIPTION: the summary, or else the word Reminder.
    icalcomponent_add_property(
        alarm, icalproperty_new_description(item.summary.IsEmpty()
                                                ? "Reminder"
                                                : item.summary.ToQString().toUtf8().constData()));
    icalcomponent_add_component(component, alarm);
}

icalcomponent* ItemComponent(const CCalendar& item, const QByteArray& zone) {
    const icalcomponent_kind kind =
        item.calendar_type == calendar_kind::kTodo   ? ICAL_VTODO_COMPONENT
        : item.calendar_type == calendar_kind::kMemo ? ICAL_VJOURNAL_COMPONENT
                                                     : ICAL_VEVENT_COMPONENT;
    icalcomponent* c = icalcomponent_new(kind);
    if (!item.obj_uid.IsEmpty())
        icalcomponent_add_property(c, icalproperty_new_uid(item.obj_uid.ToQString().toUtf8()));
    // DTSTAMP is always written. Without a valid modification time it uses a fixed constant, so
    // writing the same item twice gives the same text.
    const COleDateTime stamp = item.modified_time.GetStatus() == COleDateTime::valid
                                   ? item.modified_time
                                   : COleDateTime(2000, 1, 1, 0, 0, 0);
    AddLine(c, TimeProperty("DTSTAMP", stamp, QByteArray()));
    if (item.created_time.GetStatus() == COleDateTime::valid)
        AddLine(c, TimeProperty("CREATED", item.created_time, QByteArray()));
    if (item.modified_time.GetStatus() == COleDateTime::valid)
        AddLine(c, TimeProperty("LAST-MODIFIED", item.modified_time, QByteArray()));
    AddText(c, icalproperty_new_summary, item.summary);
    AddText(c, icalproperty_new_description, item.description);
    AddText(c, icalproperty_new_location, item.location);
    const bool allday = item.allday != 0;
    if (item.start_time.GetStatus() == COleDateTime::valid) {
        // The UTC date of the start, which is also the date an all-day DTSTART carries.
        const QDate startDate = Utc(item.start_time).date();
        AddLine(c, allday ? DateProperty("DTSTART", startDate)
                          : TimeProperty("DTSTART", item.start_time, zone));
        if (kind == ICAL_VEVENT_COMPONENT && item.end_time.GetStatus() == COleDateTime::valid) {
            if (allday) {
                // The end is exclusive: the day after the last day the entry covers.
                const QDateTime end = Utc(item.end_time);
                // For a start on day D, a stored end at D+2 00:00 covers D and D+1, so DTEND is
                // D+2. An end at D+1 15:00 also gives DTEND D+2, plus X-ZP-END with the exact
                // time. An end before the start is clamped, giving DTEND D+1.
                QDate last = end.date();
                if (end.time() == QTime(0, 0) && last > startDate)
                    last = last.addDays(-1);
                AddLine(c, DateProperty("DTEND", std::max(last, startDate).addDays(1)));
                if (end.time() != QTime(0, 0))
                    AddLine(c, "X-ZP-END:" + end.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1());
            } else {
                AddLine(c, TimeProperty("DTEND", item.end_time, zone));
            }
        }
    }
    if (kind == ICAL_VTODO_COMPONENT) {
        if (item.todo_end_time.GetStatus() == COleDateTime::valid)
            AddLine(c, allday ? DateProperty("DUE", Utc(item.todo_end_time).date())
                              : TimeProperty("DUE", item.todo_end_time, zone));
        icalcomponent_add_property(c, icalproperty_new_priority(static_cast<int>(
                                          ConvertPriority_Calendar2DB(item.priority))));
    }
    if (kind == ICAL_VJOURNAL_COMPONENT && !item.color.IsEmpty())
        icalcomponent_add_property(
            c, icalproperty_new_color(item.color.ToQString().toLower().toUtf8().constData()));
    // Fields without a standard home whose codes are the host's: own
    // properties, written when they are not the defaults.
    if (item.set_holiday)
        AddLine(c, "X-ZP-HOLIDAY:1");
    if (item.item_class != 1)
        AddLine(c, "X-ZP-CLASS:" + QByteArray::number(item.item_class));
    if (item.status != 0)
        AddLine(c, "X-ZP-STATUS:" + QByteArray::number(item.status));
    if (kind != ICAL_VTODO_COMPONENT && item.priority != 0)
        AddLine(c, "X-ZP-PRIORITY:" + QByteArray::number(item.priority));
    // Each category becomes its own CATEGORIES property; AddText skips empty names.
    for (INT_PTR i = 0; i < item.categories.GetSize(); ++i)
        AddText(c, icalproperty_new_categories, item.categories[i].name);
    const QByteArray rule = RecurrenceRule(item);
    const std::vector<COleDateTime> extra = ExtraDates(item);
    if (!rule.isEmpty())
        AddLine(c, "RRULE:" + rule);
    for (const COleDateTime& date : extra)
        AddLine(c, allday ? DateProperty("RDATE", Utc(date).date())
                          : TimeProperty("RDATE", date, zone));
    // Exception dates are written only when there is a rule or extra dates for them to except
    // from.
    if (!rule.isEmpty() || !extra.empty()) {
        for (INT_PTR i = 0; i < item.exception_dates.GetSize(); ++i)
            AddLine(c, allday ? DateProperty("EXDATE", Utc(item.exception_dates[i]).date())
                              : TimeProperty("EXDATE", item.exception_dates[i], zone));
    }
    attendees::Write(c, item);
    AddAlarm(c, item);
    return c;
}

}  // namespace

QByteArray RecurrenceRule(const CCalendar& item) {
    // Kept rule text wins over the structured data. Its first line that is not an RDATE: line is
    // the rule, and text made only of RDATE: lines gives no rule.
    if (!item.recurrence_rule.IsEmpty()) {
        for (const QString& line : item.recurrence_rule.ToQString().split(QLatin1Char('\n'))) {
            if (!line.startsWith(kExtraDates))
                return line.trimmed().toUtf8();
        }
        return QByteArray();
    }
    const RecurrenceData* data = item.recurrence.GetRecurrenceData();
    if (data == nullptr)
        return QByteArray();
    QStringList pieces;
    // For example, weekly on codes 1 and 3 with interval 2 and count 10 gives
    // FREQ=WEEKLY;BYDAY=MO,WE;INTERVAL=2;COUNT=10.
    switch (data->type) {
        case recurrence_kind::kDaily:
            pieces << "FREQ=DAILY";
            break;
        case recurrence_kind::kWeekly: {
            pieces << "FREQ=WEEKLY";
            const QStringList days = Days(static_cast<const WeeklyData*>(data)->week_days);
            // BYDAY is left out when no weekday code is in range.
            if (!days.isEmpty())
                pieces << "BYDAY=" + days.join(',');
            break;
        }
        case recurrence_kind::kMonthlyByPos: {
            const auto* p = static_cast<const MonthlyByPosData*>(data);
            pieces << "FREQ=MONTHLY"
                   << "BYDAY=" + PositionedDays(p->positions, p->week_days).join(',');
            break;
        }
        case recurrence_kind::kMonthlyByDay:
            pieces << "FREQ=MONTHLY";
            if (!static_cast<const MonthlyByDayData*>(data)->month_days.IsEmpty())
                pieces << "BYMONTHDAY=" +
                              Numbers(static_cast<const MonthlyByDayData*>(data)->month_days)
                                  .join(',');
            break;
        case recurrence_kind::kYearlyByMonth: {
            const auto* y = static_cast<const YearlyByMonthData*>(data);
            pieces << "FREQ=YEARLY";
            if (!y->months.IsEmpty())
                pieces << "BYMONTH=" + Numbers(y->months).join(',');
            if (!y->month_days.IsEmpty())
                pieces << "BYMONTHDAY=" + Numbers(y->month_days).join(',');
            break;
        }
        case recurrence_kind::kYearlyByDay: {
            const auto* y = static_cast<const YearlyByDayData*>(data);
            pieces << "FREQ=YEARLY";
            // Year days take precedence; without them, the rule is built from months and
            // positioned weekdays.
            if (!y->year_days.IsEmpty())
                pieces << "BYYEARDAY=" + Numbers(y->year_days).join(',');
            else
                pieces << "BYMONTH=" + Numbers(y->months).join(',')
                       << "BYDAY=" + PositionedDays(y->positions, y->week_days).join(',');
            break;
        }
        // An unknown type gives no rule at all rather than a partial one.
        default:
            return QByteArray();
    }
    // An interval of 1 is the iCalendar default and is not written.
    if (data->interval > 1)
        pieces << QStringLiteral("INTERVAL=%1").arg(data->interval);
    // COUNT and UNTIL never both: a count, when there is one, decides.
    if (data->count > 0)
        pieces << QStringLiteral("COUNT=%1").arg(data->count);
    else if (data->end.GetStatus() == COleDateTime::valid)
        pieces << (item.allday != 0 ? "UNTIL=" + Utc(data->end).toString("yyyyMMdd")
                                    : "UNTIL=" + Utc(data->end).toString("yyyyMMdd'T'HHmmss'Z'"));
    return pieces.join(';').toUtf8();
}

std::vector<COleDateTime> ExtraDates(const CCalendar& item) {
    std::vector<COleDateTime> dates;
    for (const QString& line : item.recurrence_rule.ToQString().split(QLatin1Char('\n'))) {
        if (!line.startsWith(kExtraDates))
            continue;
        // Each RDATE: line holds comma-separated UTC times in basic form. Entries in any other
        // form, date-only ones included, fail to parse and are skipped.
        for (const QString& text : line.mid(kExtraDates.size()).split(QLatin1Char(','))) {
            const QDateTime time =
                QDateTime::fromString(text.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            if (time.isValid())
                dates.push_back(COleDateTime(time.date().year(), time.date().month(),
                                             time.date().day(), time.time().hour(),
                                             time.time().minute(), time.time().second()));
        }
    }
    // Sorting by serial value makes RDATE lines go out in time order, whatever their order in the
    // text.
    std::sort(dates.begin(), dates.end(),
              [](const COleDateTime& a, const COleDateTime& b) { return a.m_dt < b.m_dt; });
    return dates;
}

QByteArray ComparableForm(const CCalendar& item) {
    CCalendar copy;
    // The copy loses its id and its creation and modification times. CREATED and LAST-MODIFIED are
    // then left out and DTSTAMP takes its fixed value, so items differing only there compare
    // equal.
    copy = item;
    copy.id = -1;
    copy.created_time = COleDateTimeNull();
    copy.modified_time = COleDateTimeNull();
    return WriteCalendar({&copy});
}

QByteArray WriteCalendar(const std::vector<const CCalendar*>& items) {
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    AddLine(calendar, "VERSION:2.0");
    AddLine(calendar, "PRODID:-//ZPDataMgr//zpdata//EN");
    QList<QByteArray> zones;
    std::vector<icalcomponent*> components;
    for (const CCalendar* item : items) {
        // Zones are gathered once each, in first-seen order, while the item components are built.
        const QByteArray zone = ZoneOf(*item);
        if (!zone.isEmpty() && !zones.contains(zone))
            zones << zone;
        components.push_back(ItemComponent(*item, zone));
    }
    for (const QByteArray& zone : zones) {
        icaltimezone* builtin = icaltimezone_get_builtin_timezone(zone.constData());
        // ZoneOf only returns zones that have a built-in definition, so builtin is found here. The
        // clone belongs to the calendar once it is added.
        icalcomponent* vtimezone = icalcomponent_new_clone(icaltimezone_get_component(builtin));
        // The TZID the times name: the plain IANA identifier.
        icalproperty* tzid = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
        if (tzid != nullptr)
            icalproperty_set_tzid(tzid, zone.constData());
        icalcomponent_add_component(calendar, vtimezone);
    }
    // Items are added after every VTIMEZONE, in input order.
    for (icalcomponent* component : components) icalcomponent_add_component(calendar, component);
    // The _r form returns a string the caller frees. Freeing the calendar also frees every
    // component added to it.
    char* text = icalcomponent_as_ical_string_r(calendar);
    QByteArray out(text);
    free(text);
    icalcomponent_free(calendar);
    return out;
}

}  // namespace ical
