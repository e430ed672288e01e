// iCalendar and vCalendar in: the RRULE forms against the packed pattern (held
// exactly, or kept verbatim with the nearest packed form), zones by IANA name,
// Windows name and the file's VTIMEZONE, exception dates, overridden
// occurrences, alarms, and files that are cut short.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QString>

#include <ZPDataMgr.h>

namespace {

// Wraps the given component text in a VERSION 2.0 VCALENDAR with CRLF line ends; the body must
// supply its own BEGIN/END lines and a trailing CRLF.
QByteArray Calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Builds a one-event calendar with UID e1, starting 2027-01-05 08:00Z and lasting one hour; the
// given lines go just before END:VEVENT, so they must each end in CRLF.
QByteArray Event(const QByteArray& lines) {
    return Calendar(
        "BEGIN:VEVENT\r\nUID:e1\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:S\r\n"
        "DTSTART:20270105T080000Z\r\nDTEND:20270105T090000Z\r\n" +
        lines + "END:VEVENT\r\n");
}

// The pieces of a rule, in any order.
QSet<QString> Pieces(const QString& rule) {
    // Comparing sets ignores order, so a writer that puts BYDAY before INTERVAL still matches;
    // repeated pieces collapse into one.
    const QStringList pieces = rule.split(';');
    return QSet<QString>(pieces.begin(), pieces.end());
}

// One RRULE with the kind it must be packed as and whether the reader keeps its text, because the
// packed pattern cannot hold it exactly.
struct RuleCase {
    const char* rrule;
    int kind;   // the packed pattern's kind
    bool kept;  // the rule is kept verbatim
};

// The first seven rules fit the packed pattern. The rest are kept verbatim beside their nearest
// kind: a year day, a negative month day, two positions in one rule, BYSETPOS, a week number, and
// HOURLY, which is packed as daily.
const RuleCase kRuleCases[] = {
    {"FREQ=DAILY;INTERVAL=2;COUNT=5", recurrence_kind::kDaily, false},
    {"FREQ=WEEKLY;BYDAY=MO,WE", recurrence_kind::kWeekly, false},
    {"FREQ=MONTHLY;BYDAY=2TU", recurrence_kind::kMonthlyByPos, false},
    {"FREQ=MONTHLY;BYDAY=-1FR", recurrence_kind::kMonthlyByPos, false},
    {"FREQ=MONTHLY;BYMONTHDAY=15", recurrence_kind::kMonthlyByDay, false},
    {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=21", recurrence_kind::kYearlyByMonth, false},
    {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", recurrence_kind::kYearlyByDay, false},
    {"FREQ=YEARLY;BYYEARDAY=100", recurrence_kind::kYearlyByDay, true},
    {"FREQ=MONTHLY;BYMONTHDAY=-1", recurrence_kind::kMonthlyByDay, true},
    {"FREQ=MONTHLY;BYDAY=1MO,3MO", recurrence_kind::kMonthlyByPos, true},
    {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", recurrence_kind::kMonthlyByPos, true},
    {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", recurrence_kind::kYearlyByDay, true},
    {"FREQ=HOURLY;INTERVAL=4", recurrence_kind::kDaily, true},
};

TEST(ICalendarRead, RulesAreHeldExactlyOrKeptVerbatim) {
    for (const RuleCase& rule : kRuleCases) {
        SCOPED_TRACE(rule.rrule);
        // Each rule is put into the standard event, so only the RRULE differs between cases.
        const ical::ReadCalendarFile file =
            ical::ReadCalendar(Event(QByteArray("RRULE:") + rule.rrule + "\r\n"));
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        ASSERT_EQ(file.items.size(), 1u);
        ASSERT_NE(file.items[0].item, nullptr) << file.items[0].error.toStdString();
        const CCalendar& item = *file.items[0].item;
        // Every case, kept or not, must leave a packed pattern.
        ASSERT_NE(item.recurrence.GetRecurrenceData(), nullptr);
        EXPECT_EQ(item.recurrence.GetRecurrenceData()->type, rule.kind);
        EXPECT_EQ(file.items[0].ruleKept, rule.kept);
        // The stored rule text is filled exactly when the rule is kept; a rule held exactly leaves
        // it empty and must come back out through RecurrenceRule.
        EXPECT_EQ(item.recurrence_rule.IsEmpty(), !rule.kept);
        // What goes out again is the rule that came in.
        if (!rule.kept)
            EXPECT_EQ(Pieces(QString::fromUtf8(ical::RecurrenceRule(item))),
                      Pieces(QString::fromLatin1(rule.rrule)));
    }
}

// A calendar with one event, the UTC start it must read as, and the zone id it must store; an
// empty zone means none is stored.
struct ZoneCase {
    const char* name;
    QByteArray calendar;
    COleDateTime startUtc;
    const char* zone;
};

// Worked times: Berlin in July is UTC+2, so 09:00 reads as 07:00; the Windows western European
// name in January is UTC+1, giving 08:00 and the IANA name; the quoted Eastern name in July is
// UTC-4, giving 13:00; the file's own +0500 zone gives 04:00 and no stored zone; a Z time stays
// 09:00.
const ZoneCase kZoneCases[] = {
    {"IanaName",
     Calendar("BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Europe/Berlin:20270705T090000\r\n"
              "END:VEVENT\r\n"),
     COleDateTime(2027, 7, 5, 7, 0, 0), "Europe/Berlin"},
    {"WindowsNameAsOutlookWritesIt",
     Calendar("BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=W. Europe Standard Time:20270105T090000\r\n"
              "END:VEVENT\r\n"),
     COleDateTime(2027, 1, 5, 8, 0, 0), "Europe/Berlin"},
    {"WindowsEasternTime",
     Calendar("BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=\"Eastern Standard Time\":20270705T090000\r\n"
              "END:VEVENT\r\n"),
     COleDateTime(2027, 7, 5, 13, 0, 0), "America/New_York"},
    {"FilesOwnZone",
     Calendar("BEGIN:VTIMEZONE\r\nTZID:Custom Plus Five\r\nBEGIN:STANDARD\r\n"
              "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\n"
              "END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z\r\n"
              "DTSTART;TZID=Custom Plus Five:20270105T090000\r\nEND:VEVENT\r\n"),
     COleDateTime(2027, 1, 5, 4, 0, 0), ""},
    {"Utc", Calendar("BEGIN:VEVENT\r\nUID:z\r\nDTSTART:20270105T090000Z\r\nEND:VEVENT\r\n"),
     COleDateTime(2027, 1, 5, 9, 0, 0), ""},
};

TEST(ICalendarRead, TimesWithTheirZones) {
    for (const ZoneCase& zone : kZoneCases) {
        SCOPED_TRACE(zone.name);
        const ical::ReadCalendarFile file = ical::ReadCalendar(zone.calendar);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
        ASSERT_EQ(file.items.size(), 1u);
        const CCalendar& item = *file.items[0].item;
        // Start times are compared as formatted text, so the expected and read values only have to
        // agree to the precision Format() prints.
        EXPECT_EQ(item.start_time.Format().ToQString(), zone.startUtc.Format().ToQString());
        EXPECT_EQ(item.time_zone_id.ToQString(), QString::fromLatin1(zone.zone));
    }
}

TEST(ICalendarRead, ExceptionDatesAndAnOverriddenOccurrence) {
    // A weekly Monday series with one EXDATE and an alarm, followed by a second VEVENT with the
    // same UID whose RECURRENCE-ID moves the 5 April occurrence to 6 April 11:00.
    const QByteArray data = Calendar(
        "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Planning\r\n"
        "DTSTART;TZID=Europe/Berlin:20270301T090000\r\n"
        "DTEND;TZID=Europe/Berlin:20270301T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
        "EXDATE;TZID=Europe/Berlin:20270329T090000\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Planning (moved)\r\n"
        "RECURRENCE-ID;TZID=Europe/Berlin:20270405T090000\r\n"
        "DTSTART;TZID=Europe/Berlin:20270406T110000\r\n"
        "DTEND;TZID=Europe/Berlin:20270406T120000\r\nEND:VEVENT\r\n");
    const ical::ReadCalendarFile file = ical::ReadCalendar(data);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // The override is read as a second item of its own, not folded into the master.
    ASSERT_EQ(file.items.size(), 2u);
    const CCalendar& master = *file.items[0].item;
    EXPECT_EQ(master.summary, CString(u"Planning"));
    // The master gets two exception dates: its EXDATE and the overridden occurrence. Both are
    // after Berlin's 28 March change to UTC+2, so 09:00 local reads as 07:00 UTC.
    ASSERT_EQ(master.exception_dates.GetSize(), 2);
    EXPECT_EQ(master.exception_dates[0].Format(), COleDateTime(2027, 3, 29, 7, 0, 0).Format());
    EXPECT_EQ(master.exception_dates[1].Format(), COleDateTime(2027, 4, 5, 7, 0, 0).Format());
    int minutes = 0;
    // The 15-minute trigger before the start is read as a relative alarm of 15 minutes.
    EXPECT_TRUE(master.GetAlarmRuntime(minutes));
    EXPECT_EQ(minutes, 15);
    const CCalendar& moved = *file.items[1].item;
    EXPECT_EQ(moved.summary, CString(u"Planning (moved)"));
    // The moved occurrence is a single item with no pattern; 11:00 in Berlin on 6 April is 09:00
    // UTC.
    EXPECT_EQ(moved.recurrence.GetRecurrenceData(), nullptr);
    EXPECT_EQ(moved.start_time.Format(), COleDateTime(2027, 4, 6, 9, 0, 0).Format());
    // Although both VEVENTs share a UID, the two items must get different object ids.
    EXPECT_NE(moved.obj_uid, master.obj_uid);
}

TEST(ICalendarRead, VCalendar10FromAPhone) {
    // A vCalendar 1.0 file with no PRODID and no UIDs, holding one event and one to-do; the reader
    // must accept both.
    const QByteArray data =
        "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Dentist\r\n"
        "DTSTART:20270310T083000Z\r\nDTEND:20270310T093000Z\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nSUMMARY:Call back\r\nDUE:20270311T170000Z\r\nPRIORITY:1\r\n"
        "END:VTODO\r\nEND:VCALENDAR\r\n";
    const ical::ReadCalendarFile file = ical::ReadCalendar(data);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.items.size(), 2u);
    EXPECT_EQ(file.items[0].item->summary, CString(u"Dentist"));
    EXPECT_EQ(file.items[0].item->start_time.Format(),
              COleDateTime(2027, 3, 10, 8, 30, 0).Format());
    // The VTODO becomes a to-do item and its PRIORITY is read as given.
    EXPECT_EQ(file.items[1].item->calendar_type, calendar_kind::kTodo);
    EXPECT_EQ(file.items[1].item->priority, 1);
}

TEST(ICalendarRead, FilesCutShortOrWithoutItemsAreRefused) {
    // Removing the last 30 bytes drops END:VEVENT and END:VCALENDAR (27 bytes with their CRLFs)
    // and also the Z and CRLF of the DTEND line, leaving a file with its last line broken.
    const QByteArray cut = Event("").left(Event("").size() - 30);
    EXPECT_FALSE(ical::ReadCalendar(cut).error.isEmpty());
    // A well-formed calendar with no components is refused too, not read as an empty list.
    EXPECT_FALSE(ical::ReadCalendar(Calendar("")).error.isEmpty());
    EXPECT_FALSE(ical::ReadCalendar("not a calendar").error.isEmpty());
}

// ORGANIZER and ATTENDEE as calendar programs write them, and what each
// attendee holds; what goes out is read back the same, and written again the
// same text.
struct AttendeeCase {
    // One ORGANIZER or ATTENDEE line, the name it must read as, and the four codes it must hold.
    const char* line;
    const char16_t* name;
    int role, status, rsvp, expect;
};

// The name joins CN and address as "CN <address>". An address alone stays bare, and a CN whose
// address is invalid:nomail stays bare too. Standard ROLE and PARTSTAT values are read into the
// codes shown, and the X-ZP- parameters set the codes directly.
const AttendeeCase kAttendeeCases[] = {
    {"ORGANIZER;CN=Olga Organizer:mailto:olga@example.org", u"Olga Organizer <olga@example.org>", 1,
     0, 0, 0},
    {"ATTENDEE;CN=\"Doe, Ann\";ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;RSVP=TRUE:"
     "MAILTO:ann@example.org",
     u"Doe, Ann <ann@example.org>", 0, 1, 1, 0},
    {"ATTENDEE;ROLE=OPT-PARTICIPANT;PARTSTAT=TENTATIVE:mailto:bob@example.org", u"bob@example.org",
     0, 3, 0, 1},
    {"ATTENDEE;CN=Room 4;ROLE=NON-PARTICIPANT;PARTSTAT=DECLINED;CUTYPE=ROOM:"
     "urn:uuid:0b5f0b0e-room-4",
     u"Room 4 <urn:uuid:0b5f0b0e-room-4>", 0, 2, 0, 2},
    {"ATTENDEE;CN=Carl Chair;ROLE=CHAIR;PARTSTAT=DELEGATED:mailto:carl@example.org",
     u"Carl Chair <carl@example.org>", 0, 4, 0, 3},
    {"ATTENDEE;CN=Nomail Nina;PARTSTAT=NEEDS-ACTION:invalid:nomail", u"Nomail Nina", 0, 0, 0, 0},
    {"ATTENDEE;CN=Host Codes;X-ZP-ROLE=7;X-ZP-STATUS=12;X-ZP-EXPECT=9;X-ZP-RSVP=2:"
     "mailto:h@example.org",
     u"Host Codes <h@example.org>", 7, 12, 2, 9},
};

TEST(ICalendarAttendees, EachAttendeeWithItsFieldsAndBackAgain) {
    QByteArray lines;
    // All attendee lines go into one event, so their order in the item must follow the order of
    // the table, organizer first.
    for (const AttendeeCase& test : kAttendeeCases) lines += QByteArray(test.line) + "\r\n";
    const ical::ReadCalendarFile file = ical::ReadCalendar(Event(lines));
    ASSERT_EQ(file.items.size(), 1u) << file.error.toStdString();
    ASSERT_NE(file.items[0].item, nullptr);
    CCalendar& read = *file.items[0].item;
    // The item that was read is written and read again, and both copies are checked, so a field
    // lost on export shows up in the second pass.
    const QByteArray written = ical::WriteCalendar({&read});
    const ical::ReadCalendarFile again = ical::ReadCalendar(written);
    ASSERT_EQ(again.items.size(), 1u) << written.toStdString();
    CCalendar* const both[] = {&read, again.items[0].item.get()};
    for (CCalendar* item : both) {
        // The organizer counts as one of the attendees.
        ASSERT_EQ(item->GetAttendeeCount(), static_cast<int>(std::size(kAttendeeCases)));
        for (int i = 0; i < item->GetAttendeeCount(); ++i) {
            const AttendeeCase& test = kAttendeeCases[i];
            SCOPED_TRACE(test.line);
            const CAttendee* a = item->GetAttendeeAt(i);
            EXPECT_EQ(a->name.ToQString().toStdString(),
                      QString::fromStdU16String(test.name).toStdString());
            EXPECT_EQ(a->role, test.role);
            EXPECT_EQ(a->status, test.status);
            EXPECT_EQ(a->rsvp, test.rsvp);
            EXPECT_EQ(a->expect, test.expect);
        }
    }
    // Writing the re-read item gives the very same text, so the export is stable after one round.
    EXPECT_EQ(QString::fromUtf8(ical::WriteCalendar({both[1]})).toStdString(),
              QString::fromUtf8(written).toStdString());
    // Removing CRLF followed by a space undoes line folding, so long lines can be matched whole.
    const QString text = QString::fromUtf8(written).remove("\r\n ");
    // The uppercase MAILTO goes out lowercase. REQ-PARTICIPANT, NEEDS-ACTION and an absent RSVP
    // are left out as defaults, while the quoted CN keeps its quotes.
    for (const char* line : {"ORGANIZER;CN=Olga Organizer:mailto:olga@example.org",
                             "ATTENDEE;CN=\"Doe, Ann\";PARTSTAT=ACCEPTED;RSVP=TRUE:mailto:"
                             "ann@example.org",
                             "ATTENDEE;CN=Nomail Nina:invalid:nomail"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line) + "\r\n")) << line << "\n"
                                                                       << text.toStdString();
}

// Extra dates (RDATE) with a rule or alone: the item is kept with its rule
// and dates verbatim, its occurrences are the rule's and the extra dates
// (less the exception dates), and the export carries them back.
struct ExtraDatesCase {
    const char* name;
    // Lines are added to the standard event, so every occurrence is expected to last one hour.
    QByteArray lines;    // after the event's start 2027-01-05 08:00Z, one hour long
    QStringList starts;  // the occurrences in January to March 2027, UTC
};

// Worked lists: weekly COUNT=3 gives 5, 12 and 19 January, and the two RDATEs are merged in by
// time. Daily COUNT=2 gives 5 and 6 January, and the EXDATE removes the 6th. An RDATE on a rule
// occurrence appears once. Berlin's 09:00 on 1 March is 08:00 UTC. A PERIOD gives only its start,
// and the item keeps one hour.
const ExtraDatesCase kExtraDatesCases[] = {
    {"WithARule",
     "RRULE:FREQ=WEEKLY;COUNT=3\r\nRDATE:20270110T080000Z,20270201T120000Z\r\n",
     {"2027-01-05 08:00", "2027-01-10 08:00", "2027-01-12 08:00", "2027-01-19 08:00",
      "2027-02-01 12:00"}},
    {"Alone",
     "RDATE;VALUE=DATE-TIME:20270120T080000Z\r\n",
     {"2027-01-05 08:00", "2027-01-20 08:00"}},
    {"LessAnExceptionDate",
     "RRULE:FREQ=DAILY;COUNT=2\r\nRDATE:20270115T080000Z\r\nEXDATE:20270106T080000Z\r\n",
     {"2027-01-05 08:00", "2027-01-15 08:00"}},
    {"OnTheSameStartAsTheRule",
     "RRULE:FREQ=DAILY;COUNT=2\r\nRDATE:20270106T080000Z\r\n",
     {"2027-01-05 08:00", "2027-01-06 08:00"}},
    {"InAZone",
     "RDATE;TZID=Europe/Berlin:20270301T090000\r\n",
     {"2027-01-05 08:00", "2027-03-01 08:00"}},
    {"APeriodsStart",
     "RDATE;VALUE=PERIOD:20270125T100000Z/PT3H\r\n",
     {"2027-01-05 08:00", "2027-01-25 10:00"}},
};

// Lists the occurrences from January to March as "yyyy-MM-dd HH:mm", the first 16 characters of
// Format(), and checks that each one lasts one hour (1/24 day).
QStringList Starts(const CCalendar& item) {
    QStringList starts;
    for (const occurrences::Occurrence& o : occurrences::Of(item, COleDateTime(2027, 1, 1, 0, 0, 0),
                                                            COleDateTime(2027, 4, 1, 0, 0, 0))) {
        starts << o.start.Format().ToQString().left(16);
        EXPECT_NEAR(o.end.m_dt - o.start.m_dt, 1.0 / 24, 1e-6);
    }
    return starts;
}

TEST(ICalendarRead, ExtraDatesAreKeptWithTheRule) {
    for (const ExtraDatesCase& test : kExtraDatesCases) {
        SCOPED_TRACE(test.name);
        const ical::ReadCalendarFile file = ical::ReadCalendar(Event(test.lines));
        ASSERT_EQ(file.items.size(), 1u) << file.error.toStdString();
        ASSERT_NE(file.items[0].item, nullptr) << file.items[0].error.toStdString();
        const CCalendar& item = *file.items[0].item;
        // Any RDATE, even with no RRULE, makes the item count as kept, and the kept text carries
        // the RDATE line.
        EXPECT_TRUE(file.items[0].ruleKept);
        EXPECT_TRUE(item.recurrence_rule.ToQString().contains("RDATE:"));
        EXPECT_EQ(Starts(item).join(", ").toStdString(), test.starts.join(", ").toStdString());

        const QByteArray written = ical::WriteCalendar({&item});
        // Counting starts at the first VEVENT so that RDATE lines a VTIMEZONE may hold ahead of it
        // are not counted; the export needs one RDATE line for each extra date.
        EXPECT_EQ(written.mid(written.indexOf("BEGIN:VEVENT")).count("\r\nRDATE"),
                  static_cast<int>(ical::ExtraDates(item).size()))
            << written.toStdString();
        const ical::ReadCalendarFile back = ical::ReadCalendar(written);
        ASSERT_EQ(back.items.size(), 1u);
        ASSERT_NE(back.items[0].item, nullptr);
        const CCalendar& again = *back.items[0].item;
        // Reading the export back must give the same kept text and the same occurrences, and
        // writing that again must give the same bytes.
        EXPECT_EQ(again.recurrence_rule.ToQString().toStdString(),
                  item.recurrence_rule.ToQString().toStdString());
        EXPECT_EQ(Starts(again), test.starts);
        EXPECT_EQ(ical::WriteCalendar({&again}), written);
    }
}

// vCalendar 1.0's recurrence grammar, converted by libical: the packed
// pattern's kind, interval, count or end and its days, for an event starting
// on Monday 4 January 2027.
struct VCalendarRuleCase {
    // One vCalendar 1.0 RRULE and the pattern it must become; the event starts on Monday 4 January
    // 2027.
    const char* rrule;
    int kind;
    int interval;
    int count;             // 0: no count
    const char* end;       // the end as Format() gives it; empty: none
    QList<int> days;       // week days (0 Sunday), month days or months, by kind
    QList<int> positions;  // for the positioned kinds
};

// "#0" means no limit and is read as count 0. A rule with no duration, as in "D1", is read as two
// occurrences. "2+ TU" gives day 2 with position 2. A trailing timestamp sets the end instead of a
// count.
const VCalendarRuleCase kVCalendarRuleCases[] = {
    {"W1 MO TH #10", recurrence_kind::kWeekly, 1, 10, "", {1, 4}, {}},
    {"D1 #5", recurrence_kind::kDaily, 1, 5, "", {}, {}},
    {"D2 #0", recurrence_kind::kDaily, 2, 0, "", {}, {}},
    {"D1", recurrence_kind::kDaily, 1, 2, "", {}, {}},  // no duration: twice
    {"MD1 15 #0", recurrence_kind::kMonthlyByDay, 1, 0, "", {15}, {}},
    {"MD3 15 #4", recurrence_kind::kMonthlyByDay, 3, 4, "", {15}, {}},
    {"YM1 6 #0", recurrence_kind::kYearlyByMonth, 1, 0, "", {6}, {}},
    {"MP1 2+ TU #3", recurrence_kind::kMonthlyByPos, 1, 3, "", {2}, {2}},
    {"W2 TU 20271231T000000Z", recurrence_kind::kWeekly, 2, 0, "2027-12-31 00:00:00", {2}, {}},
};

// Copies a RecurrenceList into a QList so that it can be compared with a case's expected values.
QList<int> Listed(const RecurrenceList& list) {
    QList<int> values;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) values << list[i];
    return values;
}

TEST(ICalendarRead, VCalendar10RecurrenceRules) {
    for (const VCalendarRuleCase& test : kVCalendarRuleCases) {
        SCOPED_TRACE(test.rrule);
        const QByteArray data =
            "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Repeats\r\n"
            "DTSTART:20270104T090000Z\r\nDTEND:20270104T100000Z\r\nRRULE:" +
            QByteArray(test.rrule) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const ical::ReadCalendarFile file = ical::ReadCalendar(data);
        ASSERT_EQ(file.items.size(), 1u) << file.error.toStdString();
        ASSERT_NE(file.items[0].item, nullptr) << file.items[0].error.toStdString();
        const CCalendar& item = *file.items[0].item;
        const RecurrenceData* r = item.recurrence.GetRecurrenceData();
        // A missing pattern is reported as a failure of this case, and the loop goes on to the
        // next rule so that every rule is still checked.
        if (r == nullptr) {
            ADD_FAILURE() << "no pattern";
            continue;
        }
        EXPECT_EQ(r->type, test.kind);
        EXPECT_EQ(r->interval, test.interval);
        EXPECT_EQ(r->count, test.count);
        // An end counts only when it is a valid date; any other status is compared as an empty
        // string.
        EXPECT_EQ(r->end.GetStatus() == COleDateTime::valid
                      ? r->end.Format().ToQString().toStdString()
                      : std::string(),
                  std::string(test.end));
        QList<int> days, positions;
        // The pattern is cast to the type its kind names, and that type is where the days, months
        // and positions live. Other kinds leave both lists empty.
        if (r->type == recurrence_kind::kWeekly)
            days = Listed(static_cast<const WeeklyData*>(r)->week_days);
        else if (r->type == recurrence_kind::kMonthlyByDay)
            days = Listed(static_cast<const MonthlyByDayData*>(r)->month_days);
        else if (r->type == recurrence_kind::kYearlyByMonth)
            days = Listed(static_cast<const YearlyByMonthData*>(r)->months);
        else if (r->type == recurrence_kind::kMonthlyByPos) {
            days = Listed(static_cast<const MonthlyByPosData*>(r)->week_days);
            positions = Listed(static_cast<const MonthlyByPosData*>(r)->positions);
        }
        EXPECT_EQ(days, test.days) << ical::RecurrenceRule(item).toStdString();
        EXPECT_EQ(positions, test.positions);
        // These converted rules are held exactly in the packed pattern, so none of them is kept
        // verbatim.
        EXPECT_FALSE(file.items[0].ruleKept) << ical::RecurrenceRule(item).toStdString();
    }
}

}  // namespace
