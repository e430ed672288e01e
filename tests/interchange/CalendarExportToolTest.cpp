// zpdata export calendar and zpdata import run as processes: our own round
// trip, and the output read by khal (a vdir) and python3-icalendar, as a
// user's other programs would read it.
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

#include "interchange/InterchangeToolTest.h"

namespace {

using interchange_test::ProgramRun;
using interchange_test::RunProgram;
using CalendarExportTool = interchange_test::InterchangeToolTest;

// Converts to UTC and copies the fields one by one, dropping milliseconds, so the store holds a
// UTC wall-clock time; 09:00 in Berlin on 1 March 2027 (UTC+1) becomes 08:00.
COleDateTime Ole(const QDateTime& utc) {
    const QDateTime u = utc.toUTC();
    return COleDateTime(u.date().year(), u.date().month(), u.date().day(), u.time().hour(),
                        u.time().minute(), u.time().second());
}

// A weekly Monday meeting at 09:00 local from 1 March 2027, in `zone` (kept
// with the item, or left to the process's zone), without the Monday after the
// spring change.
struct MeetingCase {
    // IANA zone id, used for the item, TZ and khal's configuration.
    const char* zone;
    // When false, the item gets no time_zone_id and the export has to fall back on the process's
    // TZ.
    bool zoneKeptWithItem;
    // The occurrence removed as an exception date.
    QDate skipped;
};
// The skipped dates are the Mondays right after each zone's spring change: Europe changes on the
// last Sunday of March (28 March 2027), the US on the second Sunday (14 March 2027).
const MeetingCase kMeetings[] = {
    {"Europe/Berlin", true, QDate(2027, 3, 29)},
    {"Europe/Berlin", false, QDate(2027, 3, 29)},
    {"America/New_York", true, QDate(2027, 3, 15)},
    {"America/New_York", false, QDate(2027, 3, 15)},
};

TEST_F(CalendarExportTool, KhalShowsAWeeklyMeetingAt0900LocalAcrossDaylightSavingChanges) {
    // Each case saves into its own profile, so the items of one case never show up in another
    // case's export.
    int profile = 1;
    for (const MeetingCase& meeting : kMeetings) {
        SCOPED_TRACE(std::string(meeting.zone) + (meeting.zoneKeptWithItem ? " kept" : " process"));
        const QTimeZone zone(meeting.zone);
        // The first occurrence is fixed in the meeting's zone; Ole then turns it into the UTC
        // instant.
        const QDateTime first(QDate(2027, 3, 1), QTime(9, 0), zone);
        CCalendars items;
        CCalendar* item = items.AddNew();
        item->calendar_type = calendar_kind::kSchedule;
        item->summary = u"Planning";
        item->start_time = Ole(first);
        item->end_time = Ole(first.addSecs(3600));
        if (meeting.zoneKeptWithItem)
            item->time_zone_id = CString(QString::fromLatin1(meeting.zone));
        RecurrenceList monday;
        monday.Add(1);
        item->recurrence.SetWeekly(1, 0, nullptr, &monday);
        // The exception is built the same way as the start, 09:00 local converted to UTC, so it
        // lands on that occurrence's instant.
        item->exception_dates.Add(Ole(QDateTime(meeting.skipped, QTime(9, 0), zone)));
        // SaveToDB returns the number of items saved, here the single meeting.
        ASSERT_EQ(items.SaveToDB(profile, false), 1);

        QProcessEnvironment env = Environment();
        // TZ stays in env for both the export and the khal runs below.
        env.insert("TZ", meeting.zone);
        const QString vdir = File(QStringLiteral("calendar-%1").arg(profile));
        const ProgramRun exported = RunProgram(
            ZPDATA_EXECUTABLE,
            {"export", "calendar", "--profile", QString::number(profile), "--vdir", vdir}, env);
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        ASSERT_TRUE(QDir().mkpath(File("config/khal")));
        // khal is given one calendar at the vdir, ISO dates with 24-hour times so its lines can be
        // compared as text, and the meeting's zone as both local and default zone.
        const QString config = Write(
            QStringLiteral("config/khal/khal-%1.conf").arg(profile),
            QStringLiteral("[calendars]\n[[demo]]\npath = %1\n\n[locale]\ntimeformat = %H:%M\n"
                           "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                           "datetimeformat = %Y-%m-%d %H:%M\n"
                           "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = %2\n"
                           "default_timezone = %2\n")
                .arg(vdir, meeting.zone)
                .toUtf8());
        // A separate data directory for each profile, so nothing khal stored in an earlier case is
        // used again.
        env.insert("XDG_DATA_HOME", File(QStringLiteral("khal-data-%1").arg(profile)));
        // Two 35-day windows: from 1 March through the spring change and the skipped Monday, and
        // from 18 October to 22 November, which covers the autumn changes in both zones (31
        // October and 7 November).
        for (const QDate& from : {QDate(2027, 3, 1), QDate(2027, 10, 18)}) {
            // An empty --day-format suppresses the day headings, leaving one "start end title"
            // line per occurrence.
            const ProgramRun khal =
                RunProgram("khal",
                           {"-c", config, "list", "--format", "{start} {end} {title}",
                            "--day-format", "", from.toString(Qt::ISODate), "35d"},
                           env);
            ASSERT_EQ(khal.status, 0) << khal.err.toStdString();
            QStringList expected;
            // Each Monday in [from, from + 35 days) except the skipped one, always 09:00 to 10:00
            // local; for Berlin this leaves out 2027-03-29, for New York 2027-03-15.
            for (QDate day = from; day < from.addDays(35); day = day.addDays(1)) {
                if (day.dayOfWeek() == Qt::Monday && day != meeting.skipped)
                    expected << day.toString(Qt::ISODate) + " 09:00 " + day.toString(Qt::ISODate) +
                                    " 10:00 Planning";
            }
            // The comparison is line by line and in order, so a shifted hour or a duplicated or
            // missing occurrence all fail.
            EXPECT_EQ(khal.out.trimmed().split('\n'), expected) << khal.err.toStdString();
        }
        ++profile;
    }
}

// The calendar listings of a profile without what differs between two copies
// of the same items: ids and stamps.
QJsonArray CalendarListing(const CalendarExportTool& test, int profile, const char* kind) {
    return test.StampFreeListing(
        {"calendar", "--profile", QString::number(profile), "--kind", kind, "--json"});
}

TEST_F(CalendarExportTool, ExportAndImportGiveTheSameListingsAndReimportChangesNothing) {
    Demo();
    // The demo items are counted over all three kinds; the import summary checked below must
    // report exactly this number.
    int demoItems = 0;
    for (const char* kind : {"schedule", "todo", "memo"})
        demoItems += CalendarListing(*this, 1, kind).size();
    ASSERT_GT(demoItems, 10);
    const QString file = File("demo.ics");
    // The export is given no --profile, and the file is imported into profile 2, so the two
    // profiles can be compared.
    ASSERT_EQ(Zpdata({"export", "calendar", "--output", file}).status, 0);
    const ProgramRun imported = Zpdata({"import", file, "--profile", "2"});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    // The import writes its summary to stderr; on the first import every item is new.
    EXPECT_TRUE(imported.err.contains(
        QStringLiteral("calendar items: %1 new, 0 updated, 0 unchanged, 0 skipped").arg(demoItems)))
        << imported.err.toStdString();
    for (const char* kind : {"schedule", "todo", "memo"}) {
        const QJsonArray demo = CalendarListing(*this, 1, kind);
        const QJsonArray copy = CalendarListing(*this, 2, kind);
        ASSERT_EQ(copy.size(), demo.size()) << kind;
        // Items are compared pairwise by position, so the listing order must match as well as the
        // contents.
        for (int i = 0; i < demo.size(); ++i)
            EXPECT_EQ(copy[i].toObject(), demo[i].toObject()) << kind << " item " << i;
    }
    // Importing the same file a second time must match every existing item: nothing new and
    // nothing updated.
    const ProgramRun again = Zpdata({"import", file, "--profile", "2"});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(
        QStringLiteral("calendar items: 0 new, 0 updated, %1 unchanged, 0 skipped").arg(demoItems)))
        << again.err.toStdString();
}

TEST_F(CalendarExportTool, AChangedItemIsUpdatedInPlace) {
    const QByteArray event =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
        "DTSTAMP:20270101T000000Z\r\nSUMMARY:First\r\nDTSTART:20270105T080000Z\r\n"
        "DTEND:20270105T090000Z\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    // The RRULE (BYMONTHDAY=-1) is reported as "rule kept verbatim" and stored as its text in
    // recurrence_rule.
    const ProgramRun first = Zpdata({"import", Write("a.ics", event)});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("rule kept verbatim")) << first.err.toStdString();
    CCalendars before;
    ASSERT_EQ(before.OpenFromDB(1, calendar_kind::kSchedule, 1), 1);
    // The id is kept to show later that the update changed this row and did not replace it with a
    // new one.
    const int id = before.GetAt(0)->id;
    QByteArray changed = event;
    // Only SUMMARY differs and the UID stays u1, so the second import must find the stored item.
    changed.replace("SUMMARY:First", "SUMMARY:Second");
    const ProgramRun update = Zpdata({"import", Write("b.ics", changed)});
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.contains("calendar items: 0 new, 1 updated"))
        << update.err.toStdString();
    CCalendars after;
    ASSERT_EQ(after.OpenFromDB(1, calendar_kind::kSchedule, 1), 1);
    EXPECT_EQ(after.GetAt(0)->id, id);
    EXPECT_EQ(after.GetAt(0)->summary, CString(u"Second"));
    // The rule text is still kept verbatim after the update.
    EXPECT_EQ(after.GetAt(0)->recurrence_rule, CString(u"FREQ=MONTHLY;BYMONTHDAY=-1"));
}

TEST_F(CalendarExportTool, ACalendarCutShortLeavesTheStoreUnchanged) {
    Demo();
    const QByteArray before =
        Zpdata({"calendar", "--kind", "schedule", "--json", "--all"}).out.toUtf8();
    // The file stops in the middle of a property, with no END lines.
    const QByteArray cut = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nSUMMARY:Cut";
    const ProgramRun run = Zpdata({"import", Write("cut.ics", cut)});
    EXPECT_EQ(run.status, 1);
    // The failure must be exactly one line on stderr (one newline).
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    // The full listing must be byte for byte the same as before, so no part of the cut calendar
    // was stored.
    EXPECT_EQ(Zpdata({"calendar", "--kind", "schedule", "--json", "--all"}).out.toUtf8(), before);
}

// agenda: the occurrences with the local offset, for an entry a host made
// (the process's zone) across the spring change, and all-day ones as dates.
TEST_F(CalendarExportTool, AgendaListsOccurrencesWithTheLocalOffset) {
    CCalendars items;
    CCalendar* weekly = items.AddNew();
    weekly->calendar_type = calendar_kind::kSchedule;
    weekly->summary = u"Planning";
    weekly->obj_uid = u"planning-uid";
    // Monday 8 March 2027, 09:00 in New York (EST, UTC-5).
    weekly->start_time = COleDateTime(2027, 3, 8, 14, 0, 0);
    weekly->end_time = COleDateTime(2027, 3, 8, 15, 0, 0);
    RecurrenceList monday;
    monday.Add(1);
    weekly->recurrence.SetWeekly(1, 0, nullptr, &monday);
    CCalendar* holiday = items.AddNew();
    holiday->calendar_type = calendar_kind::kSchedule;
    holiday->summary = u"Holiday";
    holiday->obj_uid = u"holiday-uid";
    // All-day, with an exclusive end: the single day 10 March.
    holiday->allday = 1;
    holiday->start_time = COleDateTime(2027, 3, 10, 0, 0, 0);
    holiday->end_time = COleDateTime(2027, 3, 11, 0, 0, 0);
    ASSERT_EQ(items.SaveToDB(1, false), 2);
    QProcessEnvironment env = Environment();
    env.insert("TZ", "America/New_York");
    const ProgramRun run = RunProgram(
        ZPDATA_EXECUTABLE, {"agenda", "--from", "2027-03-08", "--to", "2027-03-23", "--json"}, env);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray agenda = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // Sorted by start. The meeting stays at 09:00 local while its offset moves from -05:00 to
    // -04:00, so after the change it is 13:00 UTC and no longer 14:00.
    const char* const expected[][3] = {
        {"Planning", "2027-03-08T09:00:00-05:00", "2027-03-08T10:00:00-05:00"},
        {"Holiday", "2027-03-10", "2027-03-11"},
        {"Planning", "2027-03-15T09:00:00-04:00", "2027-03-15T10:00:00-04:00"},
        {"Planning", "2027-03-22T09:00:00-04:00", "2027-03-22T10:00:00-04:00"},
    };
    ASSERT_EQ(agenda.size(), 4) << run.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = agenda[i].toObject();
        EXPECT_EQ(o["summary"].toString(), QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(o["start"].toString(), QString::fromUtf8(expected[i][1]));
        EXPECT_EQ(o["end"].toString(), QString::fromUtf8(expected[i][2]));
        // Only the holiday, at index 1, is all-day; its start and end are plain dates.
        EXPECT_EQ(o["allday"].toBool(), i == 1);
        // uid and id are read back from the objects that were saved, so each agenda entry has to
        // point at the stored row it came from.
        EXPECT_EQ(o["uid"].toString(), items.GetAt(i == 1 ? 1 : 0)->obj_uid.ToQString());
        EXPECT_EQ(o["id"].toInt(), items.GetAt(i == 1 ? 1 : 0)->id);
    }
}

// On the demo's store, khal lists the exported schedule entries of the
// agenda's week at the same times as the agenda, under the tests' zone.
TEST_F(CalendarExportTool, KhalAndAgendaAgreeOnTheDemoWeek) {
    Demo();
    const QString vdir = File("demo-calendar");
    ASSERT_EQ(Zpdata({"export", "calendar", "--kind", "schedule", "--vdir", vdir}).status, 0);
    // khal is asked for today plus seven days, the same week the agenda lists when it is given no
    // range.
    const QDate today = QDate::currentDate();
    const ProgramRun agenda = Zpdata({"agenda", "--json"});
    ASSERT_EQ(agenda.status, 0) << agenda.err.toStdString();
    QStringList fromAgenda;
    for (const QJsonValue& v : QJsonDocument::fromJson(agenda.out.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        // All-day entries keep their date string; timed ones are parsed with their offset and
        // shown as local time in the same "yyyy-MM-dd HH:mm" form khal is configured to print.
        const QString start = o["allday"].toBool()
                                  ? o["start"].toString()
                                  : QDateTime::fromString(o["start"].toString(), Qt::ISODate)
                                        .toLocalTime()
                                        .toString("yyyy-MM-dd HH:mm");
        fromAgenda << start + " " + o["summary"].toString();
    }
    // More than three entries, so the comparison is not met by an almost empty week.
    ASSERT_GT(fromAgenda.size(), 3);
    // systemTimeZoneId can be empty; khal then gets UTC.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    ASSERT_TRUE(QDir().mkpath(File("config/khal")));
    const QString config =
        Write("config/khal/demo.conf",
              QStringLiteral("[calendars]\n[[demo]]\npath = %1\n\n[locale]\ntimeformat = %H:%M\n"
                             "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                             "datetimeformat = %Y-%m-%d %H:%M\n"
                             "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = %2\n"
                             "default_timezone = %2\n")
                  .arg(vdir, QString::fromLatin1(zone.isEmpty() ? "UTC" : zone))
                  .toUtf8());
    QProcessEnvironment env = Environment();
    env.insert("XDG_DATA_HOME", File("khal-data"));
    const ProgramRun khal = RunProgram("khal",
                                       {"-c", config, "list", "--format", "{start} {title}",
                                        "--day-format", "", today.toString(Qt::ISODate), "7d"},
                                       env);
    ASSERT_EQ(khal.status, 0) << khal.err.toStdString();
    QStringList fromKhal = khal.out.trimmed().split('\n');
    // Drops the blank lines left by the empty day format.
    fromKhal.removeAll(QString());
    // khal also lists an entry that began before the range and is still going.
    fromKhal.erase(std::remove_if(fromKhal.begin(), fromKhal.end(),
                                  [&](const QString& line) {
                                      // The first ten characters are an ISO date, which sorts as
                                      // text in date order, so this removes lines that began
                                      // before today.
                                      return line.left(10) < today.toString(Qt::ISODate);
                                  }),
                   fromKhal.end());
    // Both lists are sorted, because the two programs need not list entries in the same order.
    fromAgenda.sort();
    fromKhal.sort();
    EXPECT_EQ(fromKhal, fromAgenda);
}

// python3-icalendar parses the demo's calendar and finds every item with its
// kind, summary, start (as UTC), rule, priority and colour.
TEST_F(CalendarExportTool, Python3IcalendarReadsTheDemoCalendar) {
    Demo();
    const QString file = File("demo.ics");
    const ProgramRun exported = Zpdata({"export", "calendar", "--output", file});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // Prints one object per VEVENT, VTODO or VJOURNAL in file order: a timed start in UTC, a date
    // start as a date, the rule text, priority defaulting to 0, colour defaulting to "" and the
    // category list.
    const QByteArray script = R"PY(
import json, sys, datetime
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], "rb").read())
out = []
for c in cal.walk():
    if c.name not in ("VEVENT", "VTODO", "VJOURNAL"):
        continue
    start = c.get("dtstart")
    value = ""
    if start is not None:
        d = start.dt
        if isinstance(d, datetime.datetime):
            value = d.astimezone(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
        else:
            value = d.strftime("%Y-%m-%d")
    out.append({"kind": c.name, "uid": str(c.get("uid")), "summary": str(c.get("summary", "")),
                "start": value, "rrule": c.get("rrule").to_ical().decode() if c.get("rrule") else "",
                "priority": int(c.get("priority", 0)), "color": str(c.get("color", "")),
                "categories": [str(x) for x in (c.get("categories").cats if c.get("categories") else [])]})
print(json.dumps(out))
)PY";
    const ProgramRun run =
        RunProgram("/usr/bin/python3", {Write("read.py", script), file}, Environment());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // The export is expected to hold all schedule items, then all to-dos, then all memos, each in
    // store order; index runs across all three kinds.
    const std::pair<unsigned long, const char*> kinds[] = {{calendar_kind::kSchedule, "VEVENT"},
                                                           {calendar_kind::kTodo, "VTODO"},
                                                           {calendar_kind::kMemo, "VJOURNAL"}};
    int index = 0;
    for (const auto& [kind, name] : kinds) {
        CCalendars items;
        ASSERT_GT(items.OpenFromDB(1, kind, 0), 0);
        for (int i = 0; i < items.GetCount(); ++i, ++index) {
            const CCalendar& item = *items.GetAt(i);
            ASSERT_LT(index, read.size());
            const QJsonObject o = read[index].toObject();
            EXPECT_EQ(o["kind"].toString(), QString::fromLatin1(name));
            EXPECT_EQ(o["uid"].toString(), item.obj_uid.ToQString());
            EXPECT_EQ(o["summary"].toString(), item.summary.ToQString());
            // Only timed items with a valid start are compared: the stored start, taken as UTC,
            // cut to its first 19 characters, "YYYY-MM-DD HH:MM:SS".
            if (item.allday == 0 && item.start_time.GetStatus() == COleDateTime::valid)
                EXPECT_EQ(o["start"].toString(), item.start_time.Format().ToQString().left(19))
                    << item.summary.ToQString().toStdString();
            // An RRULE is present exactly when the item has recurrence data.
            EXPECT_EQ(o["rrule"].toString().isEmpty(),
                      item.recurrence.GetRecurrenceData() == nullptr);
            if (kind == calendar_kind::kTodo)
                EXPECT_EQ(o["priority"].toInt(),
                          static_cast<int>(ConvertPriority_Calendar2DB(item.priority)));
            if (kind == calendar_kind::kMemo)
                EXPECT_EQ(o["color"].toString(), item.color.ToQString().toLower());
            EXPECT_EQ(o["categories"].toArray().size(), item.GetCategoryCount());
        }
    }
    // No component is left over beyond the store's items.
    EXPECT_EQ(index, read.size());
}

// A meeting's organizer and attendees through the store: python3-icalendar
// reads each with its name, address and reply; the same file again changes
// nothing.
TEST_F(CalendarExportTool, OrganizerAndAttendeesGoThroughTheStore) {
    // Ann's name holds a comma and so is quoted; Ann has PARTSTAT and RSVP, Bob has ROLE and
    // PARTSTAT but no name.
    const QByteArray meeting =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:m1\r\n"
        "DTSTAMP:20270101T000000Z\r\nSUMMARY:Review\r\nDTSTART:20270105T080000Z\r\n"
        "DTEND:20270105T090000Z\r\nORGANIZER;CN=Olga:mailto:olga@example.org\r\n"
        "ATTENDEE;CN=\"Doe, Ann\";PARTSTAT=ACCEPTED;RSVP=TRUE:mailto:ann@example.org\r\n"
        "ATTENDEE;ROLE=OPT-PARTICIPANT;PARTSTAT=TENTATIVE:mailto:bob@example.org\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const QString original = Write("meeting.ics", meeting);
    ASSERT_EQ(Zpdata({"import", original}).status, 0);
    const QString file = File("out.ics");
    ASSERT_EQ(Zpdata({"export", "calendar", "--output", file}).status, 0);
    // person gives address, CN, ROLE, PARTSTAT and RSVP, with "" for any parameter that is
    // missing; one ATTENDEE arrives as a single value rather than a list, so it is wrapped.
    const QByteArray script = R"PY(
import json, sys
from icalendar import Calendar
event = next(c for c in Calendar.from_ical(open(sys.argv[1], "rb").read()).walk("VEVENT"))
def person(p):
    return [str(p), str(p.params.get("CN", "")), str(p.params.get("ROLE", "")),
            str(p.params.get("PARTSTAT", "")), str(p.params.get("RSVP", ""))]
attendees = event.get("attendee", [])
if not isinstance(attendees, list):
    attendees = [attendees]
print(json.dumps({"organizer": person(event["organizer"]),
                  "attendees": [person(a) for a in attendees]}))
)PY";
    const ProgramRun run =
        RunProgram("/usr/bin/python3", {Write("read.py", script), file}, Environment());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Ann's name comes back as Doe, Ann without the quotes, and parameters that were missing stay
    // empty, so the export adds none of its own.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "organizer": ["mailto:olga@example.org", "Olga", "", "", ""],
        "attendees": [["mailto:ann@example.org", "Doe, Ann", "", "ACCEPTED", "TRUE"],
                      ["mailto:bob@example.org", "", "OPT-PARTICIPANT", "TENTATIVE", ""]]})")
                                     .object();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).object(), expected)
        << run.out.toStdString();
    // The original file and the exported file both have to match the stored meeting without
    // changing it.
    for (const QString& again : {original, file}) {
        const ProgramRun imported = Zpdata({"import", again});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        EXPECT_TRUE(imported.err.contains("calendar items: 0 new, 0 updated, 1 unchanged"))
            << again.toStdString() << ": " << imported.err.toStdString();
    }
}

// An item with extra dates (RDATE) is imported, not skipped: the stored
// item's occurrences include them, python3-icalendar reads them from the
// export, and the export imported again changes nothing.
TEST_F(CalendarExportTool, ExtraDatesAreImportedListedAndExported) {
    // The rule gives 5 and 12 January at 08:00 (COUNT=2); RDATE adds 7 January at 08:00 and 21
    // January at 15:00.
    const QByteArray event =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:r1\r\n"
        "DTSTAMP:20270101T000000Z\r\nSUMMARY:Course\r\nDTSTART:20270105T080000Z\r\n"
        "DTEND:20270105T090000Z\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
        "RDATE:20270107T080000Z,20270121T150000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const ProgramRun imported = Zpdata({"import", Write("r.ics", event)});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains("calendar items: 1 new")) << imported.err.toStdString();
    const QString file = File("out.ics");
    ASSERT_EQ(Zpdata({"export", "calendar", "--output", file}).status, 0);
    // Collects the dates of every RDATE, whether there is one property or several, as sorted UTC
    // strings.
    const QByteArray script = R"PY(
import datetime, json, sys
from icalendar import Calendar
event = next(c for c in Calendar.from_ical(open(sys.argv[1], "rb").read()).walk("VEVENT"))
rdates = event.get("rdate", [])
if not isinstance(rdates, list):
    rdates = [rdates]
print(json.dumps(sorted(d.dt.astimezone(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M")
                        for r in rdates for d in r.dts)))
)PY";
    const ProgramRun run =
        RunProgram("/usr/bin/python3", {Write("read.py", script), file}, Environment());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).array(),
              (QJsonArray{"2027-01-07 08:00", "2027-01-21 15:00"}))
        << run.out.toStdString();
    const ProgramRun again = Zpdata({"import", file});
    EXPECT_TRUE(again.err.contains("calendar items: 0 new, 0 updated, 1 unchanged"))
        << again.err.toStdString();
    CCalendars items;
    // The extra dates have to live in the one stored item, not in items of their own.
    ASSERT_EQ(items.OpenFromDB(1, calendar_kind::kSchedule, 0), 1);
    QStringList starts;
    // The occurrences in January, cut to "YYYY-MM-DD HH:MM", combine the rule's two dates with the
    // two extra ones in time order: 5, 7, 12 and 21 January.
    for (const occurrences::Occurrence& o : occurrences::Of(
             *items.GetAt(0), COleDateTime(2027, 1, 1, 0, 0, 0), COleDateTime(2027, 2, 1, 0, 0, 0)))
        starts << o.start.Format().ToQString().left(16);
    EXPECT_EQ(starts, (QStringList{"2027-01-05 08:00", "2027-01-07 08:00", "2027-01-12 08:00",
                                   "2027-01-21 15:00"}));
}

}  // namespace
