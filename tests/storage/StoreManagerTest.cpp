/*
 * Drives PimsDBManager against the private application-data folder set up by StoreTest. The first
 * manager in a process reads create_table.sql, runs its statements in order and sets the
 * process-wide s_bTablesCreated flag only when all succeed. The tests rewrite the script, reset
 * the flag and open managers again to pin down how the script is split, when it is rerun and what
 * the schema script itself provides. Results are checked with direct SQL through the fixture
 * helpers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "rovurizadu/DBControl.h"
#include "storage/Catalogue.h"
#include "storage/PimsDBManager.h"
#include "storage/SQLMaker.h"
#include "support/TestStore.h"

namespace {

class StoreManagerTest : public StoreTest {
protected:
    // Writes over the script the manager reads; with withMarker the three marker bytes go first,
    // otherwise the body starts at byte zero.
    void WriteScript(const QByteArray& body, bool withMarker = true) {
        QFile file(AppDataDir() + "/create_table.sql");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((withMarker ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + body);
    }
    // User tables in name order; the sqlite_ filter drops SQLite's own bookkeeping tables, so
    // expected lists hold only tables the script makes.
    QStringList Tables() const {
        QStringList names;
        for (const auto& row : Query("select name from sqlite_master where type='table' and "
                                     "name not like 'sqlite_%' order by name"))
            names << row.value(0).toString();
        return names;
    }
};

TEST_F(StoreManagerTest, FirstManagerRunsTheScriptAndLaterOnesDoNot) {
    {
        PimsDBManager first;
        EXPECT_TRUE(PimsDBManager::s_bTablesCreated);
        EXPECT_TRUE(first.GetDBControl()->isOpen());
    }
    EXPECT_TRUE(QFileInfo::exists(StorePath())) << "the store folder is created";
    EXPECT_TRUE(Tables().contains("Contacts"));
    // This script would fail if it were read, so the second manager opening shows that the set
    // flag keeps the script from being read.
    WriteScript("this is not SQL;");
    PimsDBManager second;
    EXPECT_TRUE(second.GetDBControl()->isOpen());
    EXPECT_TRUE(second.Open()) << "the script is not read again once it went through";
}

TEST_F(StoreManagerTest, ScriptReaderCases) {
    struct Case {
        const char* name;
        QByteArray script;
        bool marker;
        bool flagSet;
        QStringList tables;
    };
    // Each case gives the script bytes, whether the marker precedes them, whether the flag should
    // end up set, and the tables expected. Splitting happens at every semicolon without regard to
    // quotes, so 'p;q' cuts the insert in two and the failing fragment leaves the flag clear.
    const Case cases[] = {
        {"only the marker bytes", "", true, true, {}},
        {"closing line break after the last statement", "CREATE TABLE a(x);\n", true, true, {"a"}},
        {"a line break before a statement", "\nCREATE TABLE a(x);\n\nCREATE TABLE b(y);", true, true,
         {"a", "b"}},
        {"tail without ';' is not run", "CREATE TABLE a(x);CREATE TABLE b(y)", true, true, {"a"}},
        {"';' in a literal ends the statement", "CREATE TABLE a(x);INSERT INTO a VALUES('p;q');",
         true, false, {"a"}},
        {"first three bytes skipped unread", "XYZCREATE TABLE a(x);", false, true, {"a"}},
        {"failing statement stops the run", "CREATE TABLE a(x);BOGUS;CREATE TABLE b(y);", true,
         false, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the store file and clearing the flag makes each case start from an empty store
        // whose manager reads the script.
        QFile::remove(StorePath());
        PimsDBManager::s_bTablesCreated = false;
        WriteScript(c.script, c.marker);
        PimsDBManager manager;
        EXPECT_EQ(PimsDBManager::s_bTablesCreated, c.flagSet);
        EXPECT_EQ(Tables(), c.tables);
    }
}

TEST_F(StoreManagerTest, FailedScriptRunsAgainFromTheStartWithTheNextManager) {
    // The statements before BOGUS succeed on every run, so each manager that reads this script
    // adds one row before failing.
    WriteScript("CREATE TABLE IF NOT EXISTS a(x);INSERT INTO a VALUES(1);BOGUS;");
    { PimsDBManager first; }
    EXPECT_FALSE(PimsDBManager::s_bTablesCreated);
    // The flag stayed clear, so the next manager rereads the whole script from its first
    // statement; IF NOT EXISTS lets the create pass again and the insert adds a second row.
    EXPECT_EQ(Count("a"), 1);
    { PimsDBManager second; }
    EXPECT_EQ(Count("a"), 2) << "every statement before the failure runs again";
    // Once a script runs through, the flag is set and later managers in the process skip the
    // script.
    WriteScript("CREATE TABLE IF NOT EXISTS a(x);");
    PimsDBManager third;
    EXPECT_TRUE(PimsDBManager::s_bTablesCreated);
}

TEST_F(StoreManagerTest, MissingScriptLeavesTheFlagClear) {
    QFile::remove(AppDataDir() + "/create_table.sql");
    PimsDBManager manager;
    // Open returns false while the script is absent.
    EXPECT_FALSE(manager.Open());
    EXPECT_FALSE(PimsDBManager::s_bTablesCreated);
}

TEST_F(StoreManagerTest, SchemaScriptIsSafeToRunAgainAndCoversTheCatalogue) {
    // CreateStore asserts the flag, so the two calls show that the whole script succeeds both on a
    // fresh store and on one that already has its tables.
    CreateStore();
    PimsDBManager::s_bTablesCreated = false;
    CreateStore();  // a second process runs the script on an existing store
    const QStringList tables = Tables();
    // Each catalogue column list paired with its table; Calendars and Messages each carry more
    // than one list. Selecting every listed column fails when any column named in the catalogue is
    // missing from the schema.
    const std::pair<const char16_t*, ColumnList> lists[] = {
        {tables::Contacts, columns::Contacts},
        {tables::ContactNumbers, columns::ContactNumbers},
        {tables::ContactEmails, columns::ContactEmails},
        {tables::ContactUrls, columns::ContactUrls},
        {tables::ContactAddresses, columns::ContactAddresses},
        {tables::ContactNicknames, columns::ContactNicknames},
        {tables::ContactMessengers, columns::ContactMessengers},
        {tables::ContactOrganizations, columns::ContactOrganizations},
        {tables::ContactEvents, columns::ContactEvents},
        {tables::ContactComments, columns::ContactComments},
        {tables::ContactGroups, columns::ContactGroups},
        {tables::Calendars, columns::CalendarSchedule},
        {tables::Calendars, columns::CalendarTodo},
        {tables::Calendars, columns::CalendarMemo},
        {tables::CalendarAlarms, columns::CalendarAlarms},
        {tables::CalendarRecurrences, columns::CalendarRecurrences},
        {tables::CalendarAttendees, columns::CalendarAttendees},
        {tables::CalendarCategories, columns::CalendarCategories},
        {tables::Messages, columns::MessageText},
        {tables::MessageNumbers, columns::MessageNumbers},
        {tables::MessageEmails, columns::MessageEmails},
    };
    for (const auto& [table, list] : lists) {
        SQLMaker maker;
        maker.AddColumns(list);
        // An empty where column drops the where clause, so the 0 plays no part.
        const QString sql = maker.MakeSelectQuery(table, u"", 0).ToQString();
        EXPECT_TRUE(Exec(sql)) << sql.toStdString();
    }
    // Tables and columns outside the catalogue, checked with literal selects.
    for (const char* literal :
         {"select pc_id,outlook_id,profile_id from OutlookContactLog",
          "select pc_id,outlook_id,profile_id from OutlookCalendarLog",
          "select pc_id,outlook_id,profile_id from OutlookTodoLog",
          "select pc_id,outlook_id,profile_id from OutlookMemoLog",
          "select contact_id,group_id from Contacts_ContactGroups",
          "select Source_profile_id,profile_id,backup_date,backup_contact,backup_calendar,"
          "backup_memo from SyncBackupHistory",
          "select profile_id,is_phone_data from Calendars",
          "select profile_id,is_phone_data from Messages"}) {
        EXPECT_TRUE(Exec(literal)) << literal;
    }
}

TEST_F(StoreManagerTest, RowIdsAreNeverReusedAndTrashFlagStartsAtZero) {
    CreateStore();
    // Rows a and b get ids 1 and 2; after b is deleted, reuse would give c the id 2, one past the
    // largest left, so 3 shows deleted ids are not handed out again.
    ASSERT_TRUE(Exec("insert into Contacts(given_name,profile_id) values ('a',1)"));
    ASSERT_TRUE(Exec("insert into Contacts(given_name,profile_id) values ('b',1)"));
    ASSERT_TRUE(Exec("delete from Contacts where given_name='b'"));
    ASSERT_TRUE(Exec("insert into Contacts(given_name,profile_id) values ('c',1)"));
    EXPECT_EQ(Scalar("select contact_id from Contacts where given_name='c'").toInt(), 3);
    // The insert gives no is_deleted, so 0 comes from the column's default.
    EXPECT_EQ(Scalar("select is_deleted from Contacts where given_name='a'").toInt(), 0);
}

TEST_F(StoreManagerTest, EveryLookupColumnHasAnIndex) {
    CreateStore();
    // Each table with the column it is looked up by.
    const char* lookups[][2] = {
        {"Contacts", "profile_id"},          {"ContactNumbers", "contact_id"},
        {"ContactEmails", "contact_id"},     {"ContactUrls", "contact_id"},
        {"ContactAddresses", "contact_id"},  {"ContactNicknames", "contact_id"},
        {"ContactMessengers", "contact_id"}, {"ContactOrganizations", "contact_id"},
        {"ContactEvents", "contact_id"},     {"ContactComments", "contact_id"},
        {"ContactGroups", "profile_id"},     {"Contacts_ContactGroups", "contact_id"},
        {"Calendars", "profile_id"},         {"CalendarAlarms", "calendar_id"},
        {"CalendarRecurrences", "calendar_id"}, {"CalendarAttendees", "calendar_id"},
        {"CalendarCategories", "calendar_id"},  {"Messages", "profile_id"},
        {"MessageNumbers", "message_id"},    {"MessageEmails", "message_id"},
        {"OutlookContactLog", "pc_id"},      {"OutlookCalendarLog", "pc_id"},
        {"OutlookTodoLog", "pc_id"},         {"OutlookMemoLog", "pc_id"},
    };
    for (const auto& lookup : lookups) {
        // SQLite reports its plan for an equality lookup on the column; column 3 of each plan row
        // is the text describing that step.
        const auto plan = Query(QStringLiteral("explain query plan select * from %1 where %2 = 1")
                                    .arg(lookup[0], lookup[1]));
        QString detail;
        for (const auto& row : plan) detail += row.value(3).toString() + "\n";
        // A plain table scan mentions no index, so either wording shows the lookup uses an index
        // on that column.
        EXPECT_TRUE(detail.contains("USING INDEX") || detail.contains("USING COVERING INDEX"))
            << lookup[0] << "." << lookup[1] << ": " << detail.toStdString();
    }
}

}  // namespace
