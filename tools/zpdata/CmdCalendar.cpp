// Listing of the calendar items of one kind.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Codes.h"
#include "Commands.h"
#include "Output.h"
#include "RecurrenceText.h"

namespace zpdata {

namespace {

// Maps a command-line kind name to the calendar_type value the store uses.
struct KindName {
    const char* name;
    unsigned long type;
};
// The kinds by their name on the command line and their stored calendar_type.
const KindName kKinds[] = {{"schedule", calendar_kind::kSchedule},
                           {"todo", calendar_kind::kTodo},
                           {"memo", calendar_kind::kMemo}};

// No alarm gives JSON null rather than a missing key, so every item carries an "alarm" field.
QJsonValue AlarmJson(const CCalendar& item) {
    COleDateTime when;
    if (!item.GetAlarmDateTime(when))
        return QJsonValue(QJsonValue::Null);
    int minutes = 0;
    // The result of this read is not checked, so minutes_before stays 0 when it fails.
    item.GetAlarmRuntime(minutes);
    return QJsonObject{{"type", static_cast<int>(item.GetAlarmType())},
                       {"time", MomentJson(when)},
                       {"minutes_before", minutes}};
}

// "10 min before" for an alarm set relative to the start, the moment otherwise.
QString AlarmText(const CCalendar& item, const TimeDisplay& times) {
    COleDateTime when;
    if (!item.GetAlarmDateTime(when))
        return QString();
    int minutes = 0;
    // Only an alarm of the runtime type whose minutes can be read shows as "N min before"; any
    // other alarm, including a runtime one whose read fails, shows its absolute moment.
    if (item.GetAlarmType() == KESTREL_IDS::ALARM_RUNTIME && item.GetAlarmRuntime(minutes))
        return QStringLiteral("%1 min before").arg(minutes);
    return times.Moment(when);
}

// An all-day item shows its date (held at 00:00 UTC, the same in every
// zone), any other its moment.
QString WhenText(const CCalendar& item, const COleDateTime& time, const TimeDisplay& times) {
    return item.allday ? DayText(time) : times.Moment(time);
}

QJsonObject ItemJson(const CCalendar& item, const COleDateTime& end) {
    QJsonArray categories;
    for (INT_PTR c = 0; c < item.categories.GetSize(); ++c)
        categories.append(Text(item.categories[c].name));
    return QJsonObject{{"id", item.id},
                       {"calendar_type", item.calendar_type},
                       {"is_deleted", item.is_deleted},
                       {"summary", Text(item.summary)},
                       {"description", Text(item.description)},
                       {"location", Text(item.location)},
                       {"start_time", MomentJson(item.start_time)},
                       {"end_time", MomentJson(end)},
                       {"allday", item.allday},
                       {"set_holiday", item.set_holiday},
                       {"class", item.item_class},
                       {"priority", item.priority},
                       {"status", item.status},
                       {"color", Text(item.color)},
                       {"outlook_id", Text(item.outlook_id)},
                       {"obj_uid", Text(item.obj_uid)},
                       {"created_time", MomentJson(item.created_time)},
                       {"modified_time", MomentJson(item.modified_time)},
                       {"recurrence", RecurrenceJson(item.recurrence.GetRecurrenceData())},
                       {"alarm", AlarmJson(item)},
                       {"categories", categories}};
}

}  // namespace

unsigned long CalendarKind(const QString& name) {
    for (const KindName& kind : kKinds) {
        if (name == QLatin1String(kind.name))
            return kind.type;
    }
    throw UsageError(
        QStringLiteral("unknown calendar kind '%1' (schedule, todo or memo)").arg(name));
}

int Calendar(const QStringList& args) {
    CommandLine cli("calendar",
                    "Lists the schedule entries, to-dos or memos of a profile. Times are shown in "
                    "the local time zone with its offset, all-day items by their day; the repeat "
                    "column says the pattern in words (JSON: its numbers and lists).");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddUtcOption();
    cli.AddOption(
        QCommandLineOption("kind", "schedule (default), todo or memo.", "KIND", "schedule"));
    cli.AddOption(QCommandLineOption("all", "Include the items in the trash."));
    cli.AddSinceOption("items");
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const unsigned long kind = CalendarKind(cli.Value("kind"));
    const TimeDisplay times = cli.Times();
    const QDateTime since = cli.Since();
    RequireStore();
    CCalendars items;
    // With --since the last-sync load is used and --all is ignored; per the option text that load
    // includes trashed items anyway.
    if (since.isValid())
        items.OpenFromDBWithLastSync(profile, kind, OleOf(since).m_dt);
    else
        items.OpenFromDB(profile, kind, cli.IsSet("all") ? 1 : 0);
    const auto endOf = [&](const CCalendar& item) {
        return kind == calendar_kind::kTodo ? item.todo_end_time : item.end_time;
    };
    // Memos have no times, so they get a shorter column set. The JSON callback gives every kind
    // the same full object.
    PrintListing(
        cli.Json(),
        kind == calendar_kind::kMemo
            ? QStringList{"id", "colour", "description", "trash"}
            : QStringList{"id", "start", "end", "summary", "repeat", "alarm", "trash"},
        items.GetCount(),
        [&](int i) {
            const CCalendar& item = *items.GetAt(i);
            return ItemJson(item, endOf(item));
        },
        [&](int i) {
            const CCalendar& item = *items.GetAt(i);
            // Trashed items are marked "yes" and the others left blank, so the column is only
            // filled when --all or --since brought them in.
            const QString trash = item.is_deleted ? "yes" : "";
            if (kind == calendar_kind::kMemo)
                return QStringList{QString::number(item.id), Text(item.color),
                                   Text(item.description).simplified(), trash};
            // Start and end go through WhenText, so all-day items show a day and others a moment
            // in the chosen zone.
            return QStringList{QString::number(item.id),
                               WhenText(item, item.start_time, times),
                               WhenText(item, endOf(item), times),
                               Text(item.summary).simplified(),
                               RecurrenceText(item.recurrence.GetRecurrenceData(), times),
                               AlarmText(item, times),
                               trash};
        });
    return kOk;
}

}  // namespace zpdata
