// agenda: the occurrences of a profile's schedule entries whose start falls in
// a range of local days, sorted by start.
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Times.h"

namespace zpdata {

namespace {

// Only the ISO date form YYYY-MM-DD is accepted. An absent option yields the fallback, so --to's
// default can depend on the already-read --from.
QDate DateOption(const CommandLine& cli, const char* name, const QDate& fallback) {
    if (!cli.IsSet(name))
        return fallback;
    const QDate date = QDate::fromString(cli.Value(name), Qt::ISODate);
    if (!date.isValid())
        throw UsageError(QStringLiteral("--%1 takes a date such as 2027-03-29, not '%2'")
                             .arg(name, cli.Value(name)));
    return date;
}

// A timed occurrence in ISO 8601 with the local offset; an all-day one as its date.
QString When(const COleDateTime& time, bool allday) {
    if (allday)
        return UtcOf(time).date().toString(Qt::ISODate);
    const QDateTime local = UtcOf(time).toLocalTime();
    // Converting to a fixed offset makes the text carry the local offset, e.g.
    // 2027-03-29T09:00:00+02:00.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

}  // namespace

int Agenda(const QStringList& args) {
    CommandLine cli("agenda",
                    "Lists the occurrences of the schedule entries whose start falls in "
                    "[--from, --to), dates in the local zone (default: today and 7 days).");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddOption(QCommandLineOption("from", "The first day (YYYY-MM-DD, local).", "DATE"));
    cli.AddOption(QCommandLineOption("to", "The day after the last (YYYY-MM-DD, local).", "DATE"));
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const QDate from = DateOption(cli, "from", QDate::currentDate());
    // The range is half-open, so the default covers seven days: from 2027-03-29 it ends before
    // 2027-04-05. Equal dates would give an empty range and are refused below.
    const QDate to = DateOption(cli, "to", from.addDays(7));
    if (to <= from)
        throw UsageError(QStringLiteral("--to must come after --from"));
    RequireStore();
    CCalendars items;
    items.OpenFromDB(profile, calendar_kind::kSchedule, 0);
    std::vector<const CCalendar*> entries;
    for (int i = 0; i < items.GetCount(); ++i) entries.push_back(items.GetAt(i));
    // The bounds are local midnights converted to stored time, so the days follow the local zone,
    // including across a daylight-saving change.
    const COleDateTime fromUtc = OleOf(QDateTime(from, QTime(0, 0), Qt::LocalTime));
    const COleDateTime toUtc = OleOf(QDateTime(to, QTime(0, 0), Qt::LocalTime));
    QJsonArray json;
    Table table({"start", "end", "summary", "id"});
    // An occurrence refers back to its entry through item, so a repeating entry can give several
    // rows with the same id.
    for (const occurrences::Occurrence& o : occurrences::Of(entries, fromUtc, toUtc)) {
        const bool allday = o.item->allday != 0;
        const QString start = When(o.start, allday);
        const QString end = When(o.end, allday);
        json.append(QJsonObject{{"id", o.item->id},
                                {"uid", Text(o.item->obj_uid)},
                                {"summary", Text(o.item->summary)},
                                {"start", start},
                                {"end", end},
                                {"allday", allday}});
        table.AddRow({start, end, Text(o.item->summary), QString::number(o.item->id)});
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace zpdata
