// What the listings show: times in the local zone with its offset (UTC with
// --utc, ISO 8601 UTC in JSON), --since read in the same zone, repeat patterns
// in words, message ids and boxes, the default number, stored text that would
// act on a terminal shown escaped, and columns aligned by display width.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

#include <ZPDataMgr.h>

#include "tools/ToolRunner.h"

namespace {

// Both instants are 08:00 UTC. December falls in standard time and July in daylight saving time
// for the zones that have it, so the same UTC hour shows different offsets. For Europe/Berlin that
// gives 09:00 +01:00 and 10:00 +02:00, and for America/New_York 03:00 -05:00 and 04:00 -04:00.
// Asia/Kolkata has no daylight saving, so it shows 13:30 +05:30 in both.
const COleDateTime kWinter(2026, 12, 14, 8, 0, 0);  // UTC
const COleDateTime kSummer(2026, 7, 1, 8, 0, 0);    // UTC

// Stores one calendar item of type 1 in profile 1, lasting one hour from start. The optional shape
// callback runs after those defaults and before the save, so it can override the times or add a
// recurrence. SaveToDB must report exactly one stored item.
void SaveItem(const char16_t* summary, const COleDateTime& start,
              const std::function<void(CCalendar&)>& shape = {}) {
    CCalendars items;
    CCalendar* item = items.AddNew();
    // The library comparison elsewhere maps the "schedule" kind to type 1, and the plain calendar
    // listings here find these items without a --kind option.
    item->calendar_type = 1;
    item->summary = summary;
    item->start_time = start;
    // The JSON end time checks rely on this one-hour length: kSummer at 08:00 UTC gives an
    // end_time of 09:00Z.
    item->end_time = start + COleDateTimeSpan(0, 1, 0, 0);
    if (shape)
        shape(*item);
    // The tool lists profile 1 when no --profile is given, which is how every listing here finds
    // the saved records.
    ASSERT_EQ(items.SaveToDB(1, false), 1);
}

// Stores one contact in profile 1 with the given and family name and a single telephone. Every
// contact gets the same "+49 30 1234567", so the width checks can find where the numbers column
// starts in each row by searching for "+49".
void SaveContact(const CString& given, const CString& family,
                 const std::function<void(CContact&)>& shape = {}) {
    CContacts contacts;
    CContact* contact = contacts.AddNew();
    contact->name.given = given;
    contact->name.family = family;
    contact->NewTelephone(u"+49 30 1234567", 2, false, -1);
    if (shape)
        shape(*contact);
    ASSERT_EQ(contacts.SaveToDB(1, 0, false), 1);
}

// Builds a RecurrenceList that holds the values in the order given, for the recurrence setters
// that take lists of days, months or positions.
RecurrenceList List(std::initializer_list<int> values) {
    RecurrenceList list;
    for (int value : values) list.Add(value);
    return list;
}

// The cells of a table line (cells are set apart by two blanks or more).
QStringList Cells(const QString& line) {
    // Splitting on runs of two or more blanks keeps a cell whole when it holds single blanks, such
    // as "every 2 weeks on Mon, Fri". The pattern is static, so it is compiled once, and empty
    // parts from a leading or trailing gap are dropped.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    return line.split(gap, Qt::SkipEmptyParts);
}

// Returns the first JSON object whose summary matches, or an empty object when none does. A
// missing item therefore makes the following field comparisons fail on empty values instead of
// indexing out of range.
QJsonObject ItemNamed(const QJsonArray& items, const QString& summary) {
    for (const QJsonValue& item : items) {
        if (item.toObject()["summary"].toString() == summary)
            return item.toObject();
    }
    return {};
}

// Every zone is run against the same two stored items. The table must show local time with that
// zone's offset, or UTC with --utc, while the JSON output stays in UTC whatever the zone.
TEST_F(ZpdataTest, TimesShowTheLocalZoneWithItsOffsetOrUtc) {
    SaveItem(u"Winter", kWinter);
    SaveItem(u"Summer", kSummer);
    struct Case {
        const char* zone;
        QStringList options;
        const char* winter;
        const char* summer;
    };
    // Kolkata shows the half-hour offset: 08:00 UTC plus 5:30 is 13:30. With --utc, Berlin shows
    // the stored UTC hour with +00:00 instead of its own offset.
    const Case cases[] = {
        {"Europe/Berlin", {}, "2026-12-14 09:00 +01:00", "2026-07-01 10:00 +02:00"},
        {"Europe/Berlin", {"--utc"}, "2026-12-14 08:00 +00:00", "2026-07-01 08:00 +00:00"},
        {"America/New_York", {}, "2026-12-14 03:00 -05:00", "2026-07-01 04:00 -04:00"},
        {"Asia/Kolkata", {}, "2026-12-14 13:30 +05:30", "2026-07-01 13:30 +05:30"},
        {"UTC", {}, "2026-12-14 08:00 +00:00", "2026-07-01 08:00 +00:00"},
    };
    for (const Case& c : cases) {
        // The trace names the zone and options, so a failure reports which case broke.
        SCOPED_TRACE(std::string(c.zone) + " " + c.options.join(' ').toStdString());
        const QProcessEnvironment env = EnvironmentInZone(c.zone);
        // The case's options follow the command name, so "--utc" is read as an option of calendar.
        const ToolRun table = Zpdata(QStringList{"calendar"} + c.options, env);
        ASSERT_EQ(table.status, 0) << table.err.toStdString();
        EXPECT_TRUE(LineWith(table.out, "Winter").contains(c.winter)) << table.out.toStdString();
        EXPECT_TRUE(LineWith(table.out, "Summer").contains(c.summer)) << table.out.toStdString();
        // JSON is the same in every zone: UTC, ISO 8601.
        const QJsonArray json = Zpdata(QStringList{"calendar", "--json"} + c.options, env).Json();
        // start_time is kWinter itself and end_time is kSummer plus the hour SaveItem adds;
        // neither depends on the zone or on --utc.
        EXPECT_EQ(ItemNamed(json, "Winter")["start_time"].toString(), "2026-12-14T08:00:00Z");
        EXPECT_EQ(ItemNamed(json, "Summer")["end_time"].toString(), "2026-07-01T09:00:00Z");
    }
}

// Records changed at 12:00 UTC, listed with --since in several zones and forms.
TEST_F(ZpdataTest, SinceReadsTheDateInTheShownZone) {
    // Both records get this time as their created and modified time, so --since is compared
    // against 12:00 UTC on 1 January 2026.
    const COleDateTime changed(2026, 1, 1, 12, 0, 0);
    SaveContact(u"Ada", u"Lovelace", [&](CContact& c) {
        c.created_time = changed;
        c.modified_time = changed;
    });
    SaveItem(u"Changed at noon", changed, [&](CCalendar& item) {
        item.created_time = changed;
        item.modified_time = changed;
    });
    struct Case {
        const char* zone;
        QStringList since;
        int listed;
    };
    // --since lists only records changed after the given instant, and a change at exactly that
    // instant is not listed: 11:59Z lists one record while 12:00Z lists none. In Berlin, 12:30
    // local is 11:30 UTC and lists the record, but the same text with --utc means 12:30 UTC and
    // lists none. New York is five hours behind UTC in January, so 06:59 is 11:59 UTC and 07:00 is
    // 12:00 UTC. An explicit +02:00 is used in place of Berlin's own +01:00.
    const Case cases[] = {
        {"Europe/Berlin", {"--since", "2026-01-01 12:30"}, 1},  // 11:30 UTC
        {"Europe/Berlin", {"--since", "2026-01-01 12:30", "--utc"}, 0},
        {"Europe/Berlin", {"--since", "2026-01-01T13:30+02:00"}, 1},  // 11:30 UTC
        {"Europe/Berlin", {"--since", "2026-01-01 11:59Z"}, 1},
        {"Europe/Berlin", {"--since", "2026-01-01 12:00Z"}, 0},
        {"America/New_York", {"--since", "2026-01-01 06:59"}, 1},  // 11:59 UTC
        {"America/New_York", {"--since", "2026-01-01 07:00"}, 0},
        {"UTC", {"--since", "2026-01-01"}, 1},
    };
    // Contacts and calendar items share the same change time, so each case must give the same
    // count for both commands.
    for (const char* command : {"contacts", "calendar"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.zone + " " +
                         c.since.join(' ').toStdString());
            const ToolRun run =
                Zpdata(QStringList{command, "--json"} + c.since, EnvironmentInZone(c.zone));
            ASSERT_EQ(run.status, 0) << run.err.toStdString();
            // Only the number of JSON records is compared, not their content.
            EXPECT_EQ(run.Json().size(), c.listed);
        }
    }
}

// Each pattern is stored on its own item, and then one table and one JSON listing are checked. The
// table must carry the pattern in words as a whole cell, and the JSON recurrence object must carry
// the lists that define it.
TEST_F(ZpdataTest, RepeatPatternsAreShownInWords) {
    const COleDateTime until(2027, 6, 30, 12, 0, 0);
    struct Case {
        const char16_t* summary;
        std::function<void(CRecurrence&)> pattern;
        const char* words;
        QJsonObject lists;
    };
    // The expected words fix the numbering the listing uses: week day 1 is Mon, 2 Tue, 4 Thu and 5
    // Fri, and month 2 is Feb and 11 Nov. The count argument shows up as "5 times" for Rent and a
    // non-null end date as "until 2027-06-30". An interval above one reads "every 3 days" or
    // "every 2 weeks".
    const Case cases[] = {
        {u"Every third day", [](CRecurrence& r) { r.SetDaily(3, 0, nullptr); }, "every 3 days", {}},
        {u"Till June",
         [&](CRecurrence& r) { r.SetDaily(1, 0, &until); },
         "daily, until 2027-06-30",
         {}},
        {u"Fortnightly",
         [](CRecurrence& r) {
             // SetWeekly takes the day list by address, so the list is held in a named local
             // rather than built inside the call.
             const RecurrenceList days = List({1, 5});
             r.SetWeekly(2, 0, nullptr, &days);
         },
         "every 2 weeks on Mon, Fri",
         {{"week_days", QJsonArray{1, 5}}}},
        {u"Lunch",
         [](CRecurrence& r) { r.SetMonthlyByPos(1, List({2}), List({2}), 0, nullptr); },
         "monthly on the 2nd Tue",
         {{"positions", QJsonArray{2}}, {"week_days", QJsonArray{2}}}},
        {u"Rent",
         [](CRecurrence& r) { r.SetMonthlyByDay(1, List({1}), 5, nullptr); },
         "monthly on the 1st, 5 times",
         {{"month_days", QJsonArray{1}}}},
        {u"Leap day",
         [](CRecurrence& r) { r.SetYearlyByMonth(1, List({2}), List({29}), 0, nullptr); },
         "yearly on 29 Feb",
         {{"months", QJsonArray{2}}, {"month_days", QJsonArray{29}}}},
        {u"Thanksgiving",
         [](CRecurrence& r) {
             // Fourth Thursday of November: month 11, position 4, week day 4.
             r.SetYearlyByDay_Outlook(1, List({11}), List({4}), List({4}), 0, nullptr);
         },
         "yearly on the 4th Thu of Nov",
         {{"months", QJsonArray{11}}, {"positions", QJsonArray{4}}, {"week_days", QJsonArray{4}}}},
    };
    // All items start at kWinter, so they differ only by summary and pattern. The callback
    // captures the case by reference, which stays valid because the callback runs inside this
    // loop.
    for (const Case& c : cases)
        SaveItem(c.summary, kWinter, [&](CCalendar& item) { c.pattern(item.recurrence); });

    const QProcessEnvironment berlin = EnvironmentInZone("Europe/Berlin");
    const ToolRun table = Zpdata({"calendar"}, berlin);
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    const QJsonArray json = Zpdata({"calendar", "--json"}, berlin).Json();
    for (const Case& c : cases) {
        const QString summary = QString::fromUtf16(c.summary);
        SCOPED_TRACE(summary.toStdString());
        // The words must form a cell of their own, so text run together with a neighbouring column
        // without a two-blank gap fails the check.
        EXPECT_TRUE(Cells(LineWith(table.out, summary)).contains(c.words))
            << LineWith(table.out, summary).toStdString();
        const QJsonObject recurrence = ItemNamed(json, summary)["recurrence"].toObject();
        // Only the keys a case names are compared. The daily cases have empty lists, so for them
        // only the presence of type and interval as numbers is checked.
        for (auto list = c.lists.begin(); list != c.lists.end(); ++list)
            EXPECT_EQ(recurrence[list.key()], list.value()) << list.key().toStdString();
        EXPECT_TRUE(recurrence["type"].isDouble());
        EXPECT_TRUE(recurrence["interval"].isDouble());
    }
}

// The demo with no contacts must still store messages of both types, because the check below
// requires the stored list not to be empty.
TEST_F(ZpdataTest, MessagesAreListedWithTheirIdAndBox) {
    ASSERT_EQ(Zpdata({"demo", "--contacts", "0"}).status, 0);
    struct Case {
        QStringList option;
        int type;
    };
    // The plain messages listing shows message type 1, and --email shows type 4.
    const Case cases[] = {{{}, 1}, {{"--email"}, 4}};
    // message_box 0 must appear as inbox and 1 as sent, both in box_name and in the table.
    const char* const boxNames[] = {"inbox", "sent"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The stored rows are ordered by message_id, so stored row i must match JSON record i and
        // table row i. This holds only if the tool lists messages in the same order.
        const auto stored = Query(QStringLiteral("select message_id, message_box from Messages "
                                                 "where message_type = %1 order by message_id")
                                      .arg(c.type));
        const QJsonArray json = Zpdata(QStringList{"messages", "--json"} + c.option).Json();
        const QString table = Zpdata(QStringList{"messages"} + c.option).out;
        ASSERT_EQ(json.size(), stored.size());
        ASSERT_GT(stored.size(), 0);
        for (int i = 0; i < stored.size(); ++i) {
            const int id = stored[i][0].toInt();
            const QString box = boxNames[stored[i][1].toInt()];
            EXPECT_EQ(json[i].toObject()["id"].toInt(), id);
            EXPECT_EQ(json[i].toObject()["box"].toInt(), stored[i][1].toInt());
            EXPECT_EQ(json[i].toObject()["box_name"].toString(), box);
            // The table's first line is the header, so stored row i sits at i + 1. The first two
            // cells of that row must be the id and the box name.
            const QStringList cells = Cells(table.split('\n').at(i + 1));
            EXPECT_EQ(cells.value(0), QString::number(id)) << table.toStdString();
            EXPECT_EQ(cells.value(1), box) << table.toStdString();
        }
    }
}

// Each of the demo's six contacts must have exactly one telephone flagged as default in JSON. The
// table must mark that number, and no other, with a trailing asterisk.
TEST_F(ZpdataTest, TheDefaultNumberIsMarked) {
    ASSERT_EQ(Zpdata({"demo", "--contacts", "6"}).status, 0);
    // The inner join yields one row per contact that has a default number, ordered by contact id.
    // The size check then requires every listed contact to have one and the listing to follow the
    // same order.
    const auto stored = Query(
        "select c.contact_id, n.number from Contacts c join ContactNumbers n on n.number_id = "
        "c.default_number_id order by c.contact_id");
    const QJsonArray json = Zpdata({"contacts", "--json"}).Json();
    const QString table = Zpdata({"contacts"}).out;
    ASSERT_EQ(json.size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const QString defaultNumber = stored[i][1].toString();
        SCOPED_TRACE(defaultNumber.toStdString());
        int marked = 0;
        for (const QJsonValue& number : json[i].toObject()["telephones"].toArray()) {
            if (number.toObject()["default"].toBool()) {
                ++marked;
                EXPECT_EQ(number.toObject()["value"].toString(), defaultNumber);
            }
        }
        EXPECT_EQ(marked, 1);
        const QString line = table.split('\n').at(i + 1);
        // Allowing one asterisk per line rules out a second marked number or a stray asterisk
        // elsewhere in the row.
        EXPECT_EQ(line.count('*'), 1) << line.toStdString();
        EXPECT_TRUE(line.contains(defaultNumber + "*")) << line.toStdString();
    }
}

// The last-sync load reads no middle name, phonetic name or favorite flag:
// its listing leaves them out instead of showing empty values.
TEST_F(ZpdataTest, SinceLeavesOutTheFieldsItsLoadDoesNotRead) {
    // These three fields are set so that their absence under --since shows they were left out of
    // the listing rather than lost on save. The plain listing must still show them.
    SaveContact(u"Grace", u"Hopper", [](CContact& c) {
        c.name.additional = u"Brewster";
        c.phonetic_name.given = u"GRAYS";
        c.favorite = 1;
    });
    struct Case {
        QStringList args;
        bool complete;
    };
    // The same single contact is listed twice: once in full, and once with a --since early enough
    // to include it. complete says which fields must be present.
    const Case cases[] = {{{"contacts", "--json"}, true},
                          {{"contacts", "--json", "--since", "2000-01-01"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QJsonArray json = Zpdata(c.args).Json();
        ASSERT_EQ(json.size(), 1);
        const QJsonObject contact = json[0].toObject();
        // Under --since the keys are missing altogether, not present with empty values.
        EXPECT_EQ(contact.contains("favorite"), c.complete);
        EXPECT_EQ(contact.contains("phonetic_name"), c.complete);
        EXPECT_EQ(contact["name"].toObject().contains("additional"), c.complete);
        if (c.complete) {
            EXPECT_EQ(contact["favorite"].toInt(), 1);
            EXPECT_EQ(contact["name"].toObject()["additional"].toString(), "Brewster");
            EXPECT_EQ(contact["phonetic_name"].toObject()["given"].toString(), "GRAYS");
        }
        // Fields that both loads read, such as the given name, appear either way.
        EXPECT_EQ(contact["name"].toObject()["given"].toString(), "Grace");
    }
}

TEST_F(ZpdataTest, TextThatWouldActOnATerminalIsShownEscaped) {
    // The given name carries ESC and an SGR colour sequence, and the family name carries BEL and
    // U+202E, the right-to-left override. The calendar summary carries an OSC title sequence ended
    // by BEL.
    const CString given(u"Evil\x1b[31m");
    const CString family(u"Bell\x07\u202e");
    SaveContact(given, family);
    SaveItem(u"Alarm\x1b]0;title\x07", kWinter);
    struct Case {
        const char* command;
        const char* shown;
        const char* jsonKey;
        QString raw;
    };
    const Case cases[] = {
        {"contacts", "Evil\\x1b[31m Bell\\x07\\u202e", "name", given.ToQString()},
        {"calendar", "Alarm\\x1b]0;title\\x07", "summary",
         QString::fromUtf16(u"Alarm\x1b]0;title\x07")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun table = Zpdata({c.command});
        ASSERT_EQ(table.status, 0);
        // None of the raw control characters may reach the table output, only their escaped
        // spelling.
        EXPECT_FALSE(table.out.contains(QChar(0x1b)));
        EXPECT_FALSE(table.out.contains(QChar(0x07)));
        EXPECT_FALSE(table.out.contains(QChar(0x202e)));
        EXPECT_TRUE(table.out.contains(c.shown)) << table.out.toStdString();
        // JSON carries the text as stored.
        const QJsonObject json = Zpdata({c.command, "--json"}).Json()[0].toObject();
        const QJsonValue value = json[c.jsonKey];
        // The contact's name is an object, so its given field is compared; the calendar summary is
        // a plain string.
        EXPECT_EQ(value.isObject() ? value.toObject()["given"].toString() : value.toString(),
                  c.raw);
    }
}

// Terminal columns of the names used below: CJK and kana take two, a
// combining mark none.
int Columns(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        // Only hiragana and katakana (U+3040 to U+30FF) and CJK unified ideographs (U+4E00 to
        // U+9FFF) count as two columns, which covers the names used here. Everything else counts
        // one, so "山田太郎" is eight columns though it is four characters.
        const bool wide = (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
        width += wide ? 2 : 1;
    }
    return width;
}

// The names mix wide characters, combining marks and plain ASCII, so counting by characters and
// counting by columns disagree. Only padding by display width lines the numbers up under the
// header.
TEST_F(ZpdataTest, TableColumnsLineUpWithWideCharacters) {
    SaveContact(u"小明", u"王");
    SaveContact(u"Raj", u"Patel");
    SaveContact(u"ゆき", u"山田太郎");
    SaveContact(u"Rene\u0301e", u"Cafe\u0301");
    const ToolRun run = Zpdata({"contacts"});
    ASSERT_EQ(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // One header line and four contact rows.
    ASSERT_EQ(lines.size(), 5);
    // The header is ASCII, so the character offset of "numbers" is also its column.
    const int numbersColumn = static_cast<int>(lines[0].indexOf("numbers"));
    for (int i = 1; i < lines.size(); ++i) {
        const int at = static_cast<int>(lines[i].indexOf("+49"));
        ASSERT_GT(at, 0) << lines[i].toStdString();
        // The text before the number, measured in terminal columns, must end exactly where the
        // header's numbers column starts. A row holding "王" uses one place in the string for that
        // character but two columns on screen.
        EXPECT_EQ(Columns(lines[i].left(at)), numbersColumn) << lines[i].toStdString();
    }
}

}  // namespace

namespace {

// A listing written record by record is byte for byte the indented document
// of its array: the JSON a reader re-serialises gives the same text.
TEST_F(ZpdataTest, StreamedJsonIsTheIndentedDocumentOfItsArray) {
    // Three demo contacts are joined by one whose name holds quotes, a backslash and non-ASCII
    // text, plus a katakana nickname, so the streamed writer's escaping is compared too.
    ASSERT_EQ(Zpdata({"demo", "--contacts", "3"}).status, 0);
    SaveContact(u"Zoë \"quoted\"", u"Back\\slash", [](CContact& c) { c.NewNickname(u"ニック"); });
    // Nothing is stored in profile 7 here, so the last command checks the empty array as well.
    const QStringList commands[] = {{"contacts", "--json"},
                                    {"calendar", "--json"},
                                    {"calendar", "--json", "--kind", "memo"},
                                    {"messages", "--json"},
                                    {"messages", "--json", "--email"},
                                    {"contacts", "--json", "--profile", "7"}};
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const ToolRun run = Zpdata(command);
        ASSERT_EQ(run.status, 0);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        ASSERT_TRUE(document.isArray());
        // The whole output must equal Qt's indented serialisation of the parsed array, whitespace
        // included. QJsonObject keeps its keys in sorted order, so the streamed records must write
        // their keys sorted too.
        EXPECT_EQ(run.out, QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
    }
}

// A table written row by row pads every column to its widest cell, header
// included, whichever row holds it.
TEST_F(ZpdataTest, StreamedTableIsPaddedToItsWidestCell) {
    // The widest name sits in the middle row, so column widths taken from the first row alone
    // would misplace the rows after it.
    SaveContact(u"A", u"B");
    SaveContact(u"A much longer given name", u"and family name");
    SaveContact(u"C", u"D");
    const ToolRun run = Zpdata({"contacts"});
    ASSERT_EQ(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const int numbersColumn = static_cast<int>(lines[0].indexOf("numbers"));
    const QString longest = QStringLiteral("and family name");
    // "and family name" ends the name cell of that row, and the numbers column begins two blanks
    // after it.
    EXPECT_EQ(lines[2].indexOf(longest) + longest.size() + 2, numbersColumn)
        << run.out.toStdString();
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].indexOf("+49"), numbersColumn) << lines[i].toStdString();
    // An empty profile still gets the header, with each heading padded only by the two-blank gap,
    // followed by "(none)".
    EXPECT_EQ(Zpdata({"contacts", "--profile", "9"}).out,
              "id  name  numbers  e-mails  groups  trash\n(none)\n");
}

}  // namespace
