// iCalendar 2.0 and vCalendar 1.0 in, over libical (libicalvcal converts 1.0).
#include <libical/ical.h>
// icalvcal.h declares C functions without saying so.
extern "C" {
#include <libical/icalvcal.h>
}
#include <libical/vcc.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <map>

#include "calendar/CalendarConversions.h"
#include "interchange/Attendees.h"
#include "interchange/ICalendar.h"

namespace ical {

namespace {

// Reads the UTC form's fields down to the second, so milliseconds are dropped.
COleDateTime Ole(const QDateTime& utc) {
    const QDateTime u = utc.toUTC();
    return COleDateTime(u.date().year(), u.date().month(), u.date().day(), u.time().hour(),
                        u.time().minute(), u.time().second());
}

// The IANA zone a TZID names: itself, the default zone of a Windows name (as
// Outlook and Exchange write them), or an IANA id at the end of a prefixed
// TZID; empty when none fits.
QByteArray IanaZone(const QByteArray& tzid) {
    // Tried in order: the TZID as an IANA id, then as a Windows name, then each tail after a
    // slash. For "/vendor/Europe/Berlin" the pieces are "", "vendor", "Europe" and "Berlin"; the
    // tail from piece 1 is unknown, and the one from piece 2, "Europe/Berlin", is returned. The
    // loop starts at 1 because the tail from piece 0 is the whole TZID, which was already tested.
    if (tzid.isEmpty())
        return QByteArray();
    if (QTimeZone::isTimeZoneIdAvailable(tzid))
        return tzid;
    const QByteArray windows = QTimeZone::windowsIdToDefaultIanaId(tzid);
    if (!windows.isEmpty())
        return windows;
    const QList<QByteArray> pieces = tzid.split('/');
    for (int i = 1; i < pieces.size(); ++i) {
        const QByteArray tail = pieces.mid(i).join('/');
        if (QTimeZone::isTimeZoneIdAvailable(tail))
            return tail;
    }
    return QByteArray();
}

// Callers use utc only when ok is set. zone stays empty for UTC, DATE, file-zone and floating
// values, so only a TZID that Qt resolves reaches time_zone_id.
struct TimeRead {
    bool ok = false;
    bool date = false;  // a DATE value: all-day
    COleDateTime utc;   // all-day dates at 00:00 UTC of their day
    QByteArray zone;    // the IANA zone the value named, if any
};

// A date-time property's value as a stored (UTC) time.
TimeRead ReadTime(icalproperty* property, icalcomponent* root) {
    TimeRead read;
    if (property == nullptr)
        return read;
    icalvalue* value = icalproperty_get_value(property);
    if (value == nullptr)
        return read;
    icaltimetype t = icalvalue_get_datetime(value);
    if (icalproperty_isa(property) == ICAL_RDATE_PROPERTY) {
        // A date, a date-time or a period, whose start counts.
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(property);
        t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    }
    // An empty or unreadable value leaves ok false.
    if (icaltime_is_null_time(t))
        return read;
    read.ok = true;
    // A DATE keeps its calendar day at 00:00 with no zone shift, so any TZID on it is ignored.
    if (t.is_date) {
        read.date = true;
        read.utc = COleDateTime(t.year, t.month, t.day, 0, 0, 0);
        return read;
    }
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    // A value marked UTC is taken field by field.
    if (icaltime_is_utc(t)) {
        read.utc = COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
        return read;
    }
    icalparameter* tzidParam = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const QByteArray tzid = tzidParam ? QByteArray(icalparameter_get_tzid(tzidParam)) : "";
    // Qt's zone data is tried before the file's VTIMEZONE, so a name Qt knows wins over the file's
    // own definition of it.
    read.zone = IanaZone(tzid);
    if (!read.zone.isEmpty()) {
        read.utc = Ole(QDateTime(date, time, QTimeZone(read.zone)));
        return read;
    }
    // The file's VTIMEZONE is looked up by the raw TZID text, because no IANA name was found for
    // it.
    icaltimezone* fileZone =
        tzid.isEmpty() ? nullptr : icalcomponent_get_timezone(root, tzid.constData());
    if (fileZone != nullptr) {
        icaltimezone_convert_time(&t, fileZone, icaltimezone_get_utc_timezone());
        read.utc = COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
        return read;
    }
    // A floating time (or a zone nobody knows): the process's wall clock.
    read.utc = Ole(QDateTime(date, time, Qt::LocalTime));
    return read;
}

// libical ends a BY list that is shorter than its array with ICAL_RECURRENCE_ARRAY_MAX; the count
// stops there or at the array size.
int ListSize(const short* list, int size) {
    int n = 0;
    while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
    return n;
}

// Copies the used part of a BY list in its own order.
RecurrenceList Values(const short* list, int size) {
    RecurrenceList values;
    for (int i = 0; i < ListSize(list, size); ++i) values.Add(list[i]);
    return values;
}

// Sets the packed pattern for `rule`; true when it holds the rule exactly,
// false when it holds only the nearest form a host can show.
bool ApplyRule(const icalrecurrencetype& rule, const COleDateTime* until, CCalendar& item) {
    // The used length of each BY list decides which packed form is used and whether that form is
    // exact.
    const int days = ListSize(rule.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = ListSize(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int yearDays = ListSize(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    const int months = ListSize(rule.by_month, ICAL_BY_MONTH_SIZE);
    const int setPositions = ListSize(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // One weekday picked by one BYSETPOS is that weekday at that position
    // (BYDAY=TU;BYSETPOS=2 is 2TU; libical converts vCalendar 1.0's
    // "MP1 2+ TU" so).
    const int setPosition =
        setPositions == 1 && days == 1 && icalrecurrencetype_day_position(rule.by_day[0]) == 0
            ? rule.by_set_pos[0]
            : 0;
    // Seconds, minutes, hours, week numbers, and any BYSETPOS that did not fold into a weekday
    // position have no packed form. Any of them makes the result inexact whatever the frequency.
    const bool finer = ListSize(rule.by_second, ICAL_BY_SECOND_SIZE) > 0 ||
                       ListSize(rule.by_minute, ICAL_BY_MINUTE_SIZE) > 0 ||
                       ListSize(rule.by_hour, ICAL_BY_HOUR_SIZE) > 0 ||
                       ListSize(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0 ||
                       (setPositions > 0 && setPosition == 0);
    // libical holds an interval in 16 bits, which the narrowest packed field
    // (the yearly kinds', above bit 16) holds whole.
    const int interval = std::max<int>(rule.interval, 1);
    // A COUNT wins over UNTIL: the end date is passed only when no positive count is set.
    const int count = rule.count > 0 ? rule.count : 0;
    const COleDateTime* end = count > 0 ? nullptr : until;
    RecurrenceList weekDays, positions;
    bool positioned = false;
    for (int i = 0; i < days; ++i) {
        // libical numbers weekdays from Sunday as 1, so this gives 0 for Sunday through 6 for
        // Saturday.
        const int weekday =
            static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1;
        const int position = icalrecurrencetype_day_position(rule.by_day[i]) != 0
                                 ? icalrecurrencetype_day_position(rule.by_day[i])
                                 : setPosition;
        CRecurrence::InsertSorted(weekDays, weekday);
        // A position of -1 (last) and any position above 4 are both stored as 5, so -1FR gives 5
        // and 2TU gives 2. A weekday with no position adds no position.
        if (position != 0) {
            positioned = true;
            CRecurrence::InsertSorted(positions, position == -1 || position > 4 ? 5 : position);
        }
    }
    // Negative BYMONTHDAY values count from the month's end, which the packed day lists do not
    // hold. One of them makes the rule inexact, and it is left out of the kept days.
    bool positiveMonthDays = true;
    for (int i = 0; i < monthDays; ++i)
        positiveMonthDays = positiveMonthDays && rule.by_month_day[i] > 0;
    bool exact = !finer;
    CRecurrence& r = item.recurrence;
    switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE:
            // Any BY list on a daily rule narrows it in a way SetDaily cannot hold.
            exact = exact && days == 0 && monthDays == 0 && yearDays == 0 && months == 0;
            r.SetDaily(interval, count, end);
            break;
        case ICAL_WEEKLY_RECURRENCE:
            // Weekdays with a position, such as BYDAY=1MO on a weekly rule, make it inexact; only
            // the weekdays are packed.
            exact = exact && !positioned && monthDays == 0 && yearDays == 0 && months == 0;
            r.SetWeekly(interval, count, end, &weekDays);
            break;
        case ICAL_MONTHLY_RECURRENCE:
            if (days > 0) {
                // One position of one weekday: 2TU, or -1FR for the last.
                bool onePosition = days == 1 && positioned;
                if (onePosition) {
                    const int position = icalrecurrencetype_day_position(rule.by_day[0]) != 0
                                             ? icalrecurrencetype_day_position(rule.by_day[0])
                                             : setPosition;
                    // Only the 1st to 4th and the last position pack exactly, so
                    // BYDAY=MO;BYSETPOS=-2 stays inexact.
                    onePosition = position == -1 || (position >= 1 && position <= 4);
                }
                exact = exact && onePosition && monthDays == 0 && yearDays == 0 && months == 0;
                // A monthly weekday rule with no position, such as BYDAY=MO (every Monday), is
                // packed as the weekday's first occurrence in the month and is left inexact.
                if (positions.IsEmpty())
                    positions.Add(1);
                r.SetMonthlyByPos(interval, positions, weekDays, count, end);
            } else {
                exact =
                    exact && monthDays <= 1 && positiveMonthDays && yearDays == 0 && months == 0;
                RecurrenceList kept;
                // Only the first positive month day is packed: BYMONTHDAY=-1,15 packs 15, and the
                // negative day makes the rule inexact.
                for (int i = 0; i < monthDays && kept.IsEmpty(); ++i) {
                    if (rule.by_month_day[i] > 0)
                        kept.Add(rule.by_month_day[i]);
                }
                r.SetMonthlyByDay(interval, kept, count, end);
            }
            break;
        case ICAL_YEARLY_RECURRENCE:
            if (yearDays > 0) {
                // The packing does not store year days: kept verbatim.
                exact = false;
                r.SetYearlyByDay(interval, Values(rule.by_year_day, ICAL_BY_YEARDAY_SIZE), count,
                                 end);
            } else if (days > 0) {
                // Exact only for one positioned weekday in one month, such as
                // BYMONTH=11;BYDAY=4TH; every month listed is still passed on.
                exact = exact && days == 1 && positioned && months == 1 && monthDays == 0;
                if (positions.IsEmpty())
                    positions.Add(1);
                r.SetYearlyByDay_Outlook(interval, Values(rule.by_month, ICAL_BY_MONTH_SIZE),
                                         positions, weekDays, count, end);
            } else {
                // Only the first month and the first month day (when positive) are packed; a rule
                // with neither passes two empty lists.
                exact = exact && months <= 1 && monthDays <= 1 && positiveMonthDays;
                RecurrenceList kept;
                if (monthDays > 0 && rule.by_month_day[0] > 0)
                    kept.Add(rule.by_month_day[0]);
                RecurrenceList month;
                if (months > 0)
                    month.Add(rule.by_month[0]);
                r.SetYearlyByMonth(interval, month, kept, count, end);
            }
            break;
        default:  // hourly and finer: a daily pattern is the nearest a host shows
            exact = false;
            // The rule's interval is dropped here, and the packed form repeats every day.
            r.SetDaily(1, count, end);
            break;
    }
    return exact;
}

// libical gives null for an absent text, which becomes an empty string; the rest is read as UTF-8.
QString Text(const char* text) {
    return QString::fromUtf8(text != nullptr ? text : "");
}

// Only the first VALARM and its first TRIGGER count, and later alarms are ignored.
void ReadAlarm(icalcomponent* component, CCalendar& item) {
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    if (alarm == nullptr)
        return;
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (trigger == nullptr)
        return;
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    // An absolute trigger sets a fixed alarm time in UTC, and a non-UTC trigger is converted to
    // UTC first.
    if (!icaltime_is_null_time(value.time)) {
        icaltimetype t = value.time;
        if (!icaltime_is_utc(t))
            t = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
        item.SetAlarmDateTime(COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second));
    } else {
        // A trigger before the start is negative: -PT15M is -900 seconds, giving 15 minutes
        // before. Integer division drops leftover seconds, and a trigger after the start gives a
        // negative count.
        item.SetAlarmRunTime(-icaldurationtype_as_int(value.duration) / 60);
    }
}

// The line of the n-th component of a kind in the text, from 1 (0 when not found).
int LineOf(const QByteArray& data, int index) {
    // BEGIN lines of the three item kinds are counted in order, nested or not, so the count
    // matches the index ReadCalendar keeps for those kinds only. The line number is the count of
    // newlines before the match, plus one.
    static const QRegularExpression begin(
        QStringLiteral("^BEGIN:(VEVENT|VTODO|VJOURNAL)\\s*$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(data);
    auto it = begin.globalMatch(text);
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch match = it.next();
        if (i == index)
            return text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
    }
    return 0;
}

// BEGIN and END lines pair up: a file cut short does not.
bool Balanced(const QByteArray& data) {
    // Only counts lines, case-insensitively and after trimming; names and nesting are not
    // compared. A text with no BEGIN at all is refused as well.
    int begins = 0, ends = 0;
    for (const QByteArray& line : data.split('\n')) {
        const QByteArray upper = line.trimmed().toUpper();
        begins += upper.startsWith("BEGIN:");
        ends += upper.startsWith("END:");
    }
    return begins == ends && begins > 0;
}

// vCalendar 1.0: a rule that names neither a duration (#n) nor an end date
// repeats twice; libical's converter drops such a rule, so "#2" is added.
QByteArray WithRuleDurations(const QByteArray& data) {
    static const QRegularExpression endDate(QStringLiteral("^\\d{8}T\\d{6}Z?$"));
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& line : lines) {
        if (!line.toUpper().startsWith("RRULE"))
            continue;
        // A trailing CR is set aside and put back, so CRLF line ends survive the edit.
        const bool cr = line.endsWith('\r');
        QByteArray rule = cr ? line.chopped(1) : line;
        // The last space-separated word of the value decides. "RRULE:W1 MO" ends in MO, so it
        // becomes "RRULE:W1 MO #2", while "RRULE:D1 #0" stays as it is, and so does a rule ending
        // in a yyyymmddThhmmss date with an optional Z.
        const QByteArray last = rule.mid(rule.indexOf(':') + 1).trimmed().split(' ').last();
        if (last.startsWith('#') || endDate.match(QString::fromLatin1(last)).hasMatch())
            continue;
        line = rule.trimmed() + " #2" + (cr ? "\r" : "");
    }
    return lines.join('\n');
}

icalcomponent* Parse(const QByteArray& data, bool& vcalendar) {
    // A VERSION:1.0 line anywhere in the text selects the vCalendar path; every other text goes to
    // libical's iCalendar parser.
    vcalendar = QRegularExpression(QStringLiteral("^VERSION:1\\.0\\s*$"),
                                   QRegularExpression::MultilineOption)
                    .match(QString::fromUtf8(data))
                    .hasMatch();
    if (vcalendar) {
        const QByteArray text = WithRuleDurations(data);
        VObject* object = Parse_MIME(text.constData(), static_cast<unsigned long>(text.size()));
        if (object == nullptr)
            return nullptr;
        // The VObject tree is released once it is converted. A null result from either step makes
        // ReadCalendar refuse the file.
        icalcomponent* converted = icalvcal_convert(object);
        cleanVObject(object);
        return converted;
    }
    // QByteArray keeps a terminating NUL, so constData() serves as the C string the parser reads.
    return icalparser_parse_string(data.constData());
}

}  // namespace

ReadCalendarFile ReadCalendar(const QByteArray& data) {
    ReadCalendarFile file;
    // A text whose BEGIN and END counts differ is refused before libical sees it.
    if (!Balanced(data)) {
        file.error = QStringLiteral("the file ends inside a component (truncated)");
        return file;
    }
    bool vcalendar = false;
    icalcomponent* root = Parse(data, vcalendar);
    if (root == nullptr) {
        file.error = QStringLiteral("libical cannot read it as iCalendar");
        return file;
    }
    // The parser may return the VCALENDAR itself or a component around it; in the second case only
    // the first VCALENDAR inside is read.
    icalcomponent* calendar =
        icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT
            ? root
            : icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
    if (calendar == nullptr) {
        icalcomponent_free(root);
        file.error = QStringLiteral("no VCALENDAR in it");
        return file;
    }
    // Overridden occurrences, read after their masters: UID -> items.
    struct Override {
        // Holds the ReadItem, the UID before it was suffixed, and the RECURRENCE-ID time that
        // marks the master.
        ReadItem read;
        QByteArray masterUid;
        TimeRead original;
    };
    std::vector<Override> overrides;
    // Points at items owned by the ReadItems. Moving a unique_ptr leaves the item where it is, so
    // these pointers stay valid while file.items grows.
    std::map<QByteArray, CCalendar*> masters;
    // Counts only events, to-dos and journals, so it lines up with LineOf's matches.
    int index = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
         c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        // Other components, such as VTIMEZONE, are skipped and not counted.
        BYTE type = 0;
        if (kind == ICAL_VEVENT_COMPONENT)
            type = calendar_kind::kSchedule;
        else if (kind == ICAL_VTODO_COMPONENT)
            type = calendar_kind::kTodo;
        else if (kind == ICAL_VJOURNAL_COMPONENT)
            type = calendar_kind::kMemo;
        else
            continue;
        ReadItem read;
        read.line = vcalendar ? 0 : LineOf(data, index++);
        auto item = std::make_unique<CCalendar>();
        item->calendar_type = type;
        item->obj_uid = CString(Text(icalcomponent_get_uid(c)));
        item->summary = CString(Text(icalcomponent_get_summary(c)));
        item->description = CString(Text(icalcomponent_get_description(c)));
        item->location = CString(Text(icalcomponent_get_location(c)));
        // Our own properties, by name.
        std::map<QByteArray, icalproperty*> own;
        for (icalproperty* x = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); x != nullptr;
             x = icalcomponent_get_next_property(c, ICAL_X_PROPERTY))
            own[QByteArray(icalproperty_get_x_name(x))] = x;
        // A missing property gives the fallback, and a present one that is not a number gives 0.
        auto ownNumber = [&](const char* name, int fallback) {
            const auto found = own.find(name);
            return found == own.end() ? fallback
                                      : QByteArray(icalproperty_get_x(found->second)).toInt();
        };
        item->set_holiday = ownNumber("X-ZP-HOLIDAY", 0) != 0;
        // Class falls back to 1 when absent; holiday, status and priority fall back to 0.
        item->item_class = ownNumber("X-ZP-CLASS", 1);
        item->status = ownNumber("X-ZP-STATUS", 0);
        item->priority = ownNumber("X-ZP-PRIORITY", 0);
        const TimeRead start =
            ReadTime(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY), calendar);
        if (start.ok) {
            item->start_time = start.utc;
            // An all-day start sets allday to 1. time_zone_id stays empty unless the start named a
            // zone Qt knows.
            item->allday = start.date ? 1 : 0;
            item->time_zone_id = CString(QString::fromLatin1(start.zone));
        }
        if (type == calendar_kind::kSchedule) {
            const TimeRead end =
                ReadTime(icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY), calendar);
            // X-ZP-END wins over DTEND because it carries an exact end, such as an all-day end
            // that is not at midnight. A value not in the yyyyMMddTHHmmssZ form leaves end_time as
            // it was.
            icalproperty* exactEnd = own.count("X-ZP-END") ? own["X-ZP-END"] : nullptr;
            if (exactEnd != nullptr) {
                const QDateTime exact = QDateTime::fromString(
                    QString::fromLatin1(icalproperty_get_x(exactEnd)), "yyyyMMdd'T'HHmmss'Z'");
                if (exact.isValid())
                    item->end_time = Ole(QDateTime(exact.date(), exact.time(), Qt::UTC));
            } else if (end.ok) {
                // An all-day end stays exclusive: midnight after the last day.
                item->end_time = end.utc;
            } else if (start.ok) {
                // With no DTEND, the duration in seconds is added as a fraction of an OLE day:
                // PT1H adds 3600/86400, about 0.0417 days.
                icaldurationtype duration = icalcomponent_get_duration(c);
                item->end_time =
                    COleDateTime(start.utc.m_dt + icaldurationtype_as_int(duration) / 86400.0);
            }
        }
        if (type == calendar_kind::kTodo) {
            const TimeRead due =
                ReadTime(icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY), calendar);
            if (due.ok)
                item->todo_end_time = due.utc;
            icalproperty* priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY);
            // For to-dos the standard PRIORITY replaces any X-ZP-PRIORITY read above; an absent
            // PRIORITY is passed as 0.
            item->priority = ConvertPriority_DB2Calendar(
                priority ? static_cast<unsigned long>(icalproperty_get_priority(priority)) : 0);
        }
        if (icalproperty* color = icalcomponent_get_first_property(c, ICAL_COLOR_PROPERTY))
            item->color = ConvertMemoColor_DB2Calendar(ConvertMemoColor_Calendar2DB(
                CString(Text(icalproperty_get_color(color)).toUpper())));
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY))
            item->NewCategory(CString(Text(icalproperty_get_categories(p))));
        if (icalproperty* created = icalcomponent_get_first_property(c, ICAL_CREATED_PROPERTY))
            item->created_time = ReadTime(created, calendar).utc;
        if (icalproperty* modified =
                icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY))
            item->modified_time = ReadTime(modified, calendar).utc;
        // The rule: held by the packed pattern, or kept verbatim when the
        // pattern cannot hold it exactly or extra dates (RDATE) come with it.
        QStringList kept;
        bool exact = true;
        icalproperty* rrule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        if (rrule != nullptr) {
            const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
            COleDateTime until;
            const bool hasUntil = !icaltime_is_null_time(rule.until);
            if (hasUntil) {
                icaltimetype u = rule.until;
                // A floating UNTIL is read in the start's zone when the start named a zone Qt
                // knows. A DATE, a UTC, or any other floating UNTIL is taken field by field as
                // UTC.
                if (!u.is_date && !icaltime_is_utc(u) && start.ok && !start.zone.isEmpty())
                    until =
                        Ole(QDateTime(QDate(u.year, u.month, u.day),
                                      QTime(u.hour, u.minute, u.second), QTimeZone(start.zone)));
                else
                    until = COleDateTime(u.year, u.month, u.day, u.hour, u.minute, u.second);
            }
            // The packed pattern is always set from the rule; exact only decides whether the rule
            // text is kept as well.
            exact = ApplyRule(rule, hasUntil ? &until : nullptr, *item);
            // libical's call takes a non-const pointer, and the string it returns belongs to the
            // caller, hence free() once it is copied.
            char* text = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&rule));
            kept << Text(text);
            free(text);
        }
        std::vector<COleDateTime> extra;
        for (icalproperty* x = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
             x != nullptr; x = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const TimeRead date = ReadTime(x, calendar);
            if (date.ok)
                extra.push_back(date.utc);
        }
        if (!extra.empty()) {
            // Extra dates are sorted and written as UTC stamps, comma-separated, in one RDATE line
            // after the RRULE text.
            std::sort(extra.begin(), extra.end(),
                      [](const COleDateTime& a, const COleDateTime& b) { return a.m_dt < b.m_dt; });
            QStringList dates;
            for (const COleDateTime& date : extra)
                dates << QStringLiteral("%1%2%3T%4%5%6Z")
                             .arg(date.GetYear(), 4, 10, QLatin1Char('0'))
                             .arg(date.GetMonth(), 2, 10, QLatin1Char('0'))
                             .arg(date.GetDay(), 2, 10, QLatin1Char('0'))
                             .arg(date.GetHour(), 2, 10, QLatin1Char('0'))
                             .arg(date.GetMinute(), 2, 10, QLatin1Char('0'))
                             .arg(date.GetSecond(), 2, 10, QLatin1Char('0'));
            kept << QStringLiteral("RDATE:") + dates.join(QLatin1Char(','));
        }
        // An exact rule with no extra dates leaves recurrence_rule untouched and ruleKept false.
        if (!exact || !extra.empty()) {
            item->recurrence_rule = CString(kept.join(QLatin1Char('\n')));
            read.ruleKept = true;
        }
        // Exception dates are read only for items that repeat by a rule or by extra dates.
        if (rrule != nullptr || !extra.empty()) {
            for (icalproperty* x = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY);
                 x != nullptr; x = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
                const TimeRead exception = ReadTime(x, calendar);
                if (exception.ok)
                    item->exception_dates.Add(exception.utc);
            }
        }
        ReadAlarm(c, *item);
        attendees::Read(c, *item);
        icalproperty* recurrenceId =
            icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (read.error.isEmpty())
            read.item = std::move(item);
        if (recurrenceId != nullptr && read.item != nullptr) {
            // An overridden occurrence: an item of its own, and its original
            // start an exception date of the master.
            const TimeRead original = ReadTime(recurrenceId, calendar);
            // The override's UID becomes the master's UID, a dash, and its original start's OLE
            // value to six places: "abc-45000.500000" for noon of day 45000, or "abc-0.000000"
            // when the RECURRENCE-ID is unreadable.
            const QByteArray uid = read.item->obj_uid.ToQString().toUtf8();
            read.item->obj_uid =
                CString(QString::fromUtf8(uid) + QStringLiteral("-") +
                        QString::number(original.ok ? original.utc.m_dt : 0.0, 'f', 6));
            // Overrides are held back so that every master is in the map before they look it up;
            // overrides never become masters themselves.
            overrides.push_back({std::move(read), uid, original});
            continue;
        }
        // With a repeated UID, overrides find the last master read.
        if (read.item != nullptr)
            masters[read.item->obj_uid.ToQString().toUtf8()] = read.item.get();
        file.items.push_back(std::move(read));
    }
    for (Override& o : overrides) {
        const auto master = masters.find(o.masterUid);
        // An override whose master is missing, or whose original start is unreadable, is still
        // kept as an item.
        if (master != masters.end() && o.original.ok)
            master->second->exception_dates.Add(o.original.utc);
        file.items.push_back(std::move(o.read));
    }
    // The libical tree is freed only after every component has been read.
    icalcomponent_free(root);
    // A file whose components are all of other kinds is refused with this message.
    if (file.items.empty())
        file.error = QStringLiteral("no VEVENT, VTODO or VJOURNAL in it");
    return file;
}

}  // namespace ical
