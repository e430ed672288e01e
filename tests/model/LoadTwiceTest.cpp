// Loading a collection twice appends the loaded records twice: every load
// appends to what the collection holds, whatever the family. One row per
// collection: the rows it reads (written with plain SQL), what each load
// returns and the records one load appends, every field the load fills
// spelt out.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "calendar/CalendarTestSupport.h"
#include "calendar/Calendars.h"
#include "contacts/ContactEntries.h"
#include "contacts/Contacts.h"
#include "messages/MessageSides.h"
#include "support/DateLine.h"
#include "support/TestStore.h"
#include "sync/SyncBookkeeping.h"

namespace {

// What two loads into one collection returned, and every record it then
// holds, in order, spelt out.
struct Loads {
    // The value the first load returned; the second load's goes in second, and a row expects both
    // to equal its returned count.
    long first = 0;
    long second = 0;
    // Filled only after both loads, so it holds the first load's records followed by the second's
    // whenever each load appends.
    QStringList records;
};

// Runs the same load on the same collection object twice, keeping each return value, then spells
// every record the collection holds by index from 0 to GetCount() - 1. A load that emptied the
// collection before reading would leave one copy of the records here instead of two. GetAt's
// result is dereferenced, so it must point at a record for every index below GetCount().
template <class Collection, class Load, class Spell>
Loads LoadTwice(Collection& collection, Load load, Spell spell) {
    Loads loads;
    loads.first = load(collection);
    loads.second = load(collection);
    for (int i = 0; i < collection.GetCount(); ++i) loads.records << spell(*collection.GetAt(i));
    return loads;
}

// Spells a contact as its id, its family name and the lines EntryLines gives, all joined by "; ",
// e.g. "1; A; number|a1|2|-1|0; ..." for the Contacts row.
QString SpellContact(const CContact& c) {
    return (QStringList{QString::number(c.id), c.name.family.ToQString()} + EntryLines(c))
        .join(QStringLiteral("; "));
}

// Same layout for a calendar item: id, summary, start time as DateLine writes it, then the
// sub-table lines, all joined by "; ".
QString SpellCalendar(const CCalendar& item) {
    return (QStringList{QString::number(item.id), item.summary.ToQString(),
                        DateLine(item.start_time)} +
            calendar_test::SubTableLines(item))
        .join(QStringLiteral("; "));
}

// Spells a message of either family through the Side's static accessors. Each detail becomes
// "type:text", the details are joined by commas into the last field, and all seven fields are
// joined by '|'. Message 101's two numbers thus appear in insertion order, type 2 before type 0.
template <class Side>
QString SpellMessage(typename Side::Record& m) {
    QStringList details;
    for (int i = 0; i < Side::DetailCount(&m); ++i) {
        details << QStringLiteral("%1:%2")
                       .arg(Side::DetailType(&m, i))
                       .arg(Side::DetailText(&m, i).ToQString());
    }
    return QStringList{
        QString::number(m.id),    QString::number(m.message_type), QString::number(m.message_box),
        DateLine(m.message_time), Side::Title(&m).ToQString(),     m.message_content.ToQString(),
        details.join(',')}
        .join('|');
}

// pc_id and outlook_id joined by '|'; the row with a NULL identifier spells as "20|".
QString SpellLog(const COutlookLog& log) {
    return QStringLiteral("%1|%2").arg(log.pc_id).arg(log.outlook_id.ToQString());
}

// The six backup fields in table order joined by '|', with the date written through DateLine.
QString SpellBackup(const CSyncBackup& b) {
    return QStringList{QString::number(b.Source_profile_id),
                       QString::number(b.profile_id),
                       DateLine(b.backup_date),
                       QString::number(b.backup_contact),
                       QString::number(b.backup_calendar),
                       QString::number(b.backup_memo)}
        .join('|');
}

// Profile 7 holds two text messages and one e-mail message, with details of
// both kinds and non-Latin text; profile 8 one more message.
const QStringList kMessages = {
    "INSERT INTO Messages(message_id,message_type,message_box,message_time,message_title,"
    "message_content,profile_id,is_phone_data) VALUES "
    "(101,1,1,45000.25,NULL,'Привет, it''s me',7,0), (102,4,2,44000.0,'Тема 件名','body "
    "本文',7,0), "
    "(103,1,0,NULL,NULL,'ohne Zeit',7,0), (104,1,1,43000.5,NULL,'other profile',8,0)",
    "INSERT INTO MessageNumbers(message_id,number_type,number) VALUES "
    "(101,2,'+7 912 345'), (101,0,'5550100'), (104,0,'111')",
    "INSERT INTO MessageEmails(message_id,email_type,email_address) VALUES "
    "(102,1,'δοκιμή@example.org'), (102,3,'a@b.c')",
};

// One table row, run as one instance of the parameterized test below.
struct LoadTwiceCase {
    // Used as the instance's name and by PrintTo, so it must be unique and hold only characters
    // gtest accepts in a test name.
    const char* name;
    // SQL run in order against the store before loading; the test stops at the first statement
    // that fails.
    QStringList store;
    // Builds its own collection on each call, so nothing carries over between instances.
    std::function<Loads()> loadTwice;
    long returned;        // by each load
    QStringList records;  // appended by one load
};

// Six rows, one per collection family; most stores also hold rows of another profile that no load
// may pick up.
const LoadTwiceCase kCases[] = {
    {"Contacts",
     QStringList{"insert into Contacts(contact_id, family_name, profile_id, is_deleted, "
                 "created_time, modified_time) values (1, 'A', 1, 0, 40000.0, 40000.0)"} +
         SubTableRows(1, "a1") + SubTableRows(1, "a2"),
     [] {
         // Contact 1 with two sets of sub-table rows, a1 and a2; the expected line lists each kind
         // of entry twice, a1 before a2.
         CContacts contacts;
         return LoadTwice(
             contacts, [](CContacts& c) { return c.OpenFromDB(1, 1); }, SpellContact);
     },
     1,
     {"1; A; number|a1|2|-1|0; number|a2|2|-1|0; email|a1@x|1|-1; email|a2@x|1|-1; "
      "url|http://a1|3|-1; url|http://a2|3|-1; address|||a1 St||||Land|4|-1; "
      "address|||a2 St||||Land|4|-1; nickname|a1; nickname|a2; messenger|a1@im|5; "
      "messenger|a2@im|5; organization|a1 Inc|Lead|R&D|1; organization|a2 Inc|Lead|R&D|1; "
      "event|30000.5/0|1|1; event|30000.5/0|1|1; comment|a1; comment|a2"}},
    {"Calendars",
     {"insert into Calendars(calendar_id, calendar_type, profile_id, is_deleted, start_time, "
      "created_time, summary) values (11, 1, 1, 0, 45000.5, 40011, 'S11'), "
      "(12, 1, 1, 0, NULL, 40012, 'S12'), (41, 1, 2, 0, 45004.5, 40041, 'S41')",
      "insert into CalendarRecurrences(calendar_id, recurrence_type, recurrence_count, "
      "recurrence_value) values (11, 1, 3, 2)",
      "insert into CalendarAlarms(calendar_id, runtime, alarm_date) values (11, 10, NULL)",
      "insert into CalendarCategories(calendar_id, category_name) values (11, 'B'), (11, 'A'), "
      "(41, 'F')"},
     [] {
         // Calendar 41 belongs to profile 2 and is left out, so each load returns 2. Category
         // lines keep insertion order, B before A, and 45000.493055555555 is 45000.5 less 10/1440
         // of a day.
         CCalendars calendars;
         return LoadTwice(
             calendars, [](CCalendars& c) { return c.OpenFromDB(1, 1, 1); }, SpellCalendar);
     },
     2,
     // The alarm 10 minutes before the start; no start, no alarm.
     {"11; S11; 45000.5/0; recurrence|1|2|3|0/2; alarm|0|0|2|45000.493055555555/0; category|B; "
      "category|A; attendees|0",
      "12; S12; 0/2; alarm|0|0|0|0/2; attendees|0"}},
    {"TextMessages",
     kMessages,
     [] {
         // Profile 7 has three messages and each load returns 3, yet only the two of type 1, 101
         // and 103, are appended here. The type 4 message belongs to the e-mail side and 104 to
         // profile 8; the expected lines carry -1 where m.id is spelt.
         TextSide::Collection messages;
         return LoadTwice(
             messages, [](TextSide::Collection& c) { return c.OpenFromDB(7); },
             SpellMessage<TextSide>);
     },
     3,
     {"-1|1|1|45000.25/0||Привет, it's me|2:+7 912 345,0:5550100", "-1|1|0|0/2||ohne Zeit|"}},
    {"EmailMessages",
     kMessages,
     [] {
         // Same store and the same return of 3, but only message 102 is appended, with its two
         // addresses in insertion order.
         EmailSide::Collection messages;
         return LoadTwice(
             messages, [](EmailSide::Collection& c) { return c.OpenFromDB(7); },
             SpellMessage<EmailSide>);
     },
     3,
     {"-1|4|2|44000/0|Тема 件名|body 本文|1:δοκιμή@example.org,3:a@b.c"}},
    // Profile 3's memo log: a record logged twice, a NULL identifier, non-Latin text.
    {"OutlookLogs",
     {"INSERT INTO OutlookMemoLog(pc_id,outlook_id,profile_id) VALUES (10,'AAA-first',3), "
      "(20,NULL,3), (10,'aaa-second',3), (30,'Ключ-鍵',3), (40,'other',4)"},
     [] {
         // The collection is built for profile 3, so the profile 4 row stays out. Both rows with
         // pc_id 10 are kept, and identifiers keep their case.
         COutlookLogs logs(3);
         return LoadTwice(
             logs, [](COutlookLogs& l) { return l.OpenFromDB(u"OutlookMemoLog"); }, SpellLog);
     },
     4,
     {"10|AAA-first", "20|", "10|aaa-second", "30|Ключ-鍵"}},
    // Backup dates as a real, NULL and text.
    {"SyncBackups",
     {"INSERT INTO SyncBackupHistory VALUES (1,2,40123.75,10,20,30), (3,4,NULL,11,21,31), "
      "(9,1,'gestern',-1,0,1)"},
     [] {
         // No profile filter here: all three rows load, and the NULL date and the text date both
         // spell as "0/0".
         CSyncBackups backups;
         return LoadTwice(
             backups, [](CSyncBackups& b) { return b.OpenFromDB(); }, SpellBackup);
     },
     3,
     {"1|2|40123.75/0|10|20|30", "3|4|0/0|11|21|31", "9|1|0/0|-1|0|1"}},
};

// gtest finds this overload by argument-dependent lookup and prints just the case name whenever it
// shows a parameter.
void PrintTo(const LoadTwiceCase& c, std::ostream* out) {
    *out << c.name;
}

// Converting to std::vector<std::string> lets EXPECT_EQ print both lists line by line when they
// differ.
std::vector<std::string> Lines(const QStringList& list) {
    std::vector<std::string> lines;
    for (const QString& line : list) lines.push_back(line.toStdString());
    return lines;
}

class LoadTwiceTest : public StoreTest, public ::testing::WithParamInterface<LoadTwiceCase> {
protected:
    // The base set-up runs first, then CreateStore, so the store exists before the test body runs
    // any of the case's SQL.
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }
};

// The expected list is the one-load list followed by itself: for SyncBackups that is six lines,
// the three rows and then the same three again.
TEST_P(LoadTwiceTest, AppendsTheLoadedRecordsTwice) {
    const LoadTwiceCase& c = GetParam();
    // ASSERT ends the test at a failed statement, so no load runs against a half-filled store.
    for (const QString& sql : c.store) ASSERT_TRUE(Exec(sql));
    const Loads loads = c.loadTwice();
    EXPECT_EQ(loads.first, c.returned);
    EXPECT_EQ(loads.second, c.returned);
    EXPECT_EQ(Lines(loads.records), Lines(c.records + c.records));
}

// Each instance is named after its row, e.g.
// Collections/LoadTwiceTest.AppendsTheLoadedRecordsTwice/Calendars.
INSTANTIATE_TEST_SUITE_P(Collections, LoadTwiceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoadTwiceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
