// Listing of the calendar items of one kind.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"

namespace zpdata {

namespace {

struct KindName {
    const char* name;
    unsigned long type;
};
// The kinds by their name on the command line and their stored calendar_type.
const KindName kKinds[] = {{"schedule", 1}, {"todo", 2}, {"memo", 3}};

QJsonValue RecurrenceJson(const CCalendar& item) {
    const RecurrenceData* pattern = item.recurrence.GetRecurrenceData();
    if (pattern == nullptr)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{"type", pattern->type},
                       {"interval", pattern->interval},
                       {"count", pattern->count},
                       {"end", DateJson(pattern->end)}};
}

QJsonValue AlarmJson(const CCalendar& item) {
    COleDateTime when;
    if (!item.GetAlarmDateTime(when))
        return QJsonValue(QJsonValue::Null);
    int minutes = 0;
    item.GetAlarmRuntime(minutes);
    return QJsonObject{{"type", static_cast<int>(item.GetAlarmType())},
                       {"time", DateJson(when)},
                       {"minutes_before", minutes}};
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
    CommandLine cli("calendar", "Lists the schedule entries, to-dos or memos of a profile.");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddOption(
        QCommandLineOption("kind", "schedule (default), todo or memo.", "KIND", "schedule"));
    cli.AddOption(QCommandLineOption("all", "Include the items in the trash."));
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const unsigned long kind = CalendarKind(cli.Value("kind"));
    RequireStore();
    CCalendars items;
    items.OpenFromDB(profile, kind, cli.IsSet("all") ? 1 : 0);
    QJsonArray json;
    Table table(kind == 3
                    ? QStringList{"id", "colour", "description", "trash"}
                    : QStringList{"id", "start", "end", "summary", "repeat", "alarm", "trash"});
    for (int i = 0; i < items.GetCount(); ++i) {
        const CCalendar& item = *items.GetAt(i);
        QJsonArray categories;
        for (INT_PTR c = 0; c < item.categories.GetSize(); ++c)
            categories.append(Text(item.categories[c].name));
        const COleDateTime end = kind == 2 ? item.todo_end_time : item.end_time;
        json.append(QJsonObject{{"id", item.id},
                                {"calendar_type", item.calendar_type},
                                {"is_deleted", item.is_deleted},
                                {"summary", Text(item.summary)},
                                {"description", Text(item.description)},
                                {"location", Text(item.location)},
                                {"start_time", DateJson(item.start_time)},
                                {"end_time", DateJson(end)},
                                {"allday", item.allday},
                                {"set_holiday", item.set_holiday},
                                {"class", item.item_class},
                                {"priority", item.priority},
                                {"status", item.status},
                                {"color", Text(item.color)},
                                {"outlook_id", Text(item.outlook_id)},
                                {"obj_uid", Text(item.obj_uid)},
                                {"created_time", DateJson(item.created_time)},
                                {"modified_time", DateJson(item.modified_time)},
                                {"recurrence", RecurrenceJson(item)},
                                {"alarm", AlarmJson(item)},
                                {"categories", categories}});
        const QString trash = item.is_deleted ? "yes" : "";
        if (kind == 3) {
            table.AddRow({QString::number(item.id), Text(item.color),
                          Text(item.description).simplified(), trash});
        } else {
            const RecurrenceData* pattern = item.recurrence.GetRecurrenceData();
            COleDateTime alarm;
            table.AddRow(
                {QString::number(item.id), DateText(item.start_time), DateText(end),
                 Text(item.summary).simplified(),
                 pattern
                     ? QStringLiteral("kind %1 every %2").arg(pattern->type).arg(pattern->interval)
                     : QString(),
                 item.GetAlarmDateTime(alarm) ? DateText(alarm) : QString(), trash});
        }
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace zpdata
