// import-legacy with store files of the previous generation written by plain
// SQL: what it imports, what it refuses and says why, the old trash, and a
// second import of the same file.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <ZPDataMgr.h>

#include "tools/ToolRunner.h"

namespace {

// A table name with its column definitions, each written as "name type" with an optional default.
struct LegacyTable {
    const char* name;
    QStringList columns;
};

// The tables an old file has, as another program would have written them.
const LegacyTable kLegacyTables[] = {
    {"Contacts",
     {"contact_id integer primary key",
      "formatted_name text",
      "given_name text",
      "additional_name text",
      "family_name text",
      "prefix_name text",
      "suffix_name text",
      "photo text",
      "call_sound text",
      "sms_sound text",
      "comment text",
      "created_time real",
      "modified_time real",
      "messenger text",
      "org_title text",
      "org_role text",
      "org_location text",
      "org_logo text",
      "administrator_name text",
      "assistant_name text",
      "spouse_name text",
      "children_name text",
      "blood_type integer",
      "hobby text",
      "geo_latitude real",
      "geo_longitude real",
      "timezone integer",
      "favorite integer",
      "phonetic_given text",
      "phonetic_middle text",
      "phonetic_family text",
      "security integer",
      "default_number_id integer",
      "default_url_id integer",
      "default_email_id integer",
      "profile_id integer",
      "obj_uid text",
      "outlook_id text",
      "is_deleted integer default 0",
      "xmodified_time real"}},
    {"ContactNumbers",
     {"number_id integer primary key", "contact_id integer", "number_type integer", "number text",
      "speed_dial integer"}},
    {"Calendars",
     {"calendar_id integer primary key", "calendar_type integer", "summary text",
      "description text", "location text", "start_time real", "end_time real", "allday integer",
      "created_time real", "modified_time real", "outlook_id text", "obj_uid text",
      "is_deleted integer default 0", "set_holiday integer", "class integer", "xmodified_time real",
      "profile_id integer"}},
};

// The create statements, without the columns named in `left_out` ("Table.column").
QStringList LegacySchema(const QStringList& leftOut = {}) {
    // For every table, keeps each column whose "Table.column" key is not in leftOut. For example,
    // "Contacts.favorite" drops "favorite integer".
    QStringList statements;
    for (const LegacyTable& table : kLegacyTables) {
        QStringList columns;
        for (const QString& column : table.columns) {
            // section takes the text before the first space, which is the column name.
            if (!leftOut.contains(QString(table.name) + "." + column.section(' ', 0, 0)))
                columns << column;
        }
        statements << QStringLiteral("create table %1(%2)").arg(table.name, columns.join(", "));
    }
    return statements;
}

// Contacts 7 (live) and 8 (trashed) are in profile 1, contact 9 is live in profile 2, and contact
// 10 is trashed in profile 5. One number belongs to contact 7. Calendars 5 (live) and 6 (trashed)
// are both in profile 1.
const QStringList kRecords = {
    "insert into Contacts(contact_id, given_name, family_name, profile_id, is_deleted, "
    "created_time, obj_uid, outlook_id) values "
    "(7, 'Ada', 'Lovelace', 1, 0, 40000.5, 'UID-ADA', 'OL-ADA'), "
    "(8, 'Old', 'Trash', 1, 1, 40000.5, 'UID-OLD', 'OL-OLD'), "
    "(9, 'Other', 'Profile', 2, 0, 40000.5, 'UID-OTHER', ''), "
    "(10, 'Only', 'Trashed', 5, 1, 40000.5, 'UID-ONLY', '')",
    "insert into ContactNumbers values (1, 7, 2, '+44 20 7946 0000', 0)",
    "insert into Calendars(calendar_id, calendar_type, summary, start_time, profile_id, "
    "is_deleted, obj_uid) values (5, 1, 'Analytical engine demo', 40100.5, 1, 0, 'UID-DEMO'), "
    "(6, 1, 'Cancelled talk', 40101.5, 1, 1, 'UID-TALK')",
};

// The old file lives in the test's data folder. The third import in
// ImportingAFileAgainAddsOnlyWhatIsNew calls WriteStoreFile on the existing file with only an
// insert, so the statements run against what the file already holds.
class ZpdataImportTest : public ZpdataTest {
protected:
    QString OldFile() const { return AppDataDir() + "/old.db"; }
    void WriteOldFile(const QStringList& statements) const {
        WriteStoreFile(OldFile(), statements);
    }
};

// Without --all only the live records of profile 1 come: Ada with her number and the one live
// calendar entry, in profile 4. The output uses "entry" in the singular for a count of 1.
TEST_F(ZpdataImportTest, ImportsALegacyStoreWrittenByAnotherProgram) {
    WriteOldFile(LegacySchema() + kRecords);
    const ToolRun run = Zpdata({"import-legacy", OldFile(), "--profile", "1", "--into", "4"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "imported 1 contact(s) and 1 schedule entry into profile 4\n");
    CContacts imported;
    ASSERT_EQ(imported.OpenFromDB(4, 1), 1);
    EXPECT_EQ(imported.GetAt(0)->name.family, u"Lovelace");
    EXPECT_EQ(imported.GetAt(0)->obj_uid, u"UID-ADA");
    ASSERT_EQ(imported.GetAt(0)->GetTelephoneCount(), 1);
    EXPECT_EQ(imported.GetAt(0)->GetTelephone(0)->GetNumber(), u"+44 20 7946 0000");
    CCalendars items;
    ASSERT_EQ(items.OpenFromDB(4, 1, 1), 1);
    EXPECT_EQ(items.GetAt(0)->summary, u"Analytical engine demo");
}

// Each case must exit 1, print the path and the reason after the "zpdata import-legacy:" prefix,
// and write nothing to standard output.
TEST_F(ZpdataImportTest, AFileThatCannotBeImportedIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        QStringList statements;
        QStringList args;
        QString message;
    };
    // Missing columns are listed per table, joined by "; ", with "column" or "columns" by count.
    // When the profile is absent, the profiles present (1, 2, 5) are listed, and records only in
    // the trash point to --all.
    const Case cases[] = {
        {"contact columns missing",
         LegacySchema({"Contacts.favorite", "Contacts.phonetic_middle"}) + kRecords,
         {"--profile", "1"},
         "cannot be imported: table Contacts lacks the columns favorite, phonetic_middle\n"},
        {"number and calendar columns missing",
         LegacySchema({"ContactNumbers.speed_dial", "Calendars.profile_id"}),
         {"--profile", "1"},
         "cannot be imported: table ContactNumbers lacks the column speed_dial; table Calendars "
         "lacks the column profile_id\n"},
        {"no records of the profile",
         LegacySchema() + kRecords,
         {"--profile", "3"},
         "holds no contacts or schedule entries of profile 3; it holds records of profile 1, 2, "
         "5\n"},
        {"records only in the old trash",
         LegacySchema() + kRecords,
         {"--profile", "5"},
         "holds no contacts or schedule entries of profile 5 outside its trash (1 in the trash; "
         "--all imports those); it holds records of profile 1, 2, 5\n"},
        {"no records at all",
         LegacySchema(),
         {"--profile", "1"},
         "holds no contacts or schedule entries of profile 1; it holds no records of any "
         "profile\n"},
        {"other tables only",
         {"create table Notes(note_id integer primary key, text text)"},
         {"--profile", "1"},
         "holds neither a Contacts nor a Calendars table: not a store of the previous "
         "generation\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so each case writes a fresh file; otherwise the previous case's tables
        // would already exist.
        QFile::remove(OldFile());
        WriteOldFile(c.statements);
        const ToolRun run = Zpdata(QStringList{"import-legacy", OldFile()} + c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zpdata import-legacy: " + OldFile() + " " + c.message);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The store must hold no contacts or calendar entries after all the refusals, so none of the
    // refused imports wrote anything.
    CreateStore();
    EXPECT_EQ(Count("Contacts"), 0);
    EXPECT_EQ(Count("Calendars"), 0);
}

// With --all the trashed contact 8 and calendar entry 6 come too and keep is_deleted 1, and a
// second output line counts them.
TEST_F(ZpdataImportTest, RecordsFromTheOldTrashArriveInTheTrash) {
    WriteOldFile(LegacySchema() + kRecords);
    const ToolRun run =
        Zpdata({"import-legacy", OldFile(), "--profile", "1", "--into", "4", "--all"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              "imported 2 contact(s) and 2 schedule entries into profile 4\n"
              "  into the trash, as in the file: 1 contact(s) and 1 schedule entry\n");
    struct Expected {
        const char* table;
        const char* uid;
        int deleted;
    };
    const Expected records[] = {{"Contacts", "UID-ADA", 0},
                                {"Contacts", "UID-OLD", 1},
                                {"Calendars", "UID-DEMO", 0},
                                {"Calendars", "UID-TALK", 1}};
    for (const Expected& record : records) {
        SCOPED_TRACE(record.uid);
        // Each imported record in profile 4, found by its obj_uid, must carry the is_deleted value
        // it had in the old file.
        EXPECT_EQ(Scalar(QStringLiteral("select is_deleted from %1 where profile_id = 4 and "
                                        "obj_uid = '%2'")
                             .arg(record.table, record.uid))
                      .toInt(),
                  record.deleted);
    }
    // Without --all only the live records come.
    const ToolRun live = Zpdata({"import-legacy", OldFile(), "--profile", "1", "--into", "6"});
    ASSERT_EQ(live.status, 0) << live.err.toStdString();
    EXPECT_EQ(Count("Contacts", "profile_id = 6"), 1);
    EXPECT_EQ(Count("Calendars", "profile_id = 6 and is_deleted = 0"), 1);
}

// A second import of the same file adds nothing and reports the skips by matching obj_uid.
TEST_F(ZpdataImportTest, ImportingAFileAgainAddsOnlyWhatIsNew) {
    WriteOldFile(LegacySchema() + kRecords);
    const QStringList import{"import-legacy", OldFile(), "--profile", "1", "--into", "4"};
    ASSERT_EQ(Zpdata(import).status, 0);
    const ToolRun again = Zpdata(import);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out,
              "imported 0 contact(s) and 0 schedule entries into profile 4\n"
              "skipped 1 contact(s) and 1 schedule entry already in profile 4 (same obj_uid)\n");
    EXPECT_EQ(Count("Contacts"), 1);
    EXPECT_EQ(Count("Calendars"), 1);

    // A record added to the old file since comes on the next import, once even
    // where the file holds it twice.
    WriteStoreFile(OldFile(), {"insert into Contacts(contact_id, given_name, family_name, "
                               "profile_id, is_deleted, obj_uid) values (11, 'Charles', "
                               "'Babbage', 1, 0, 'UID-CHARLES'), (12, 'Charles', 'Babbage', 1, "
                               "0, 'UID-CHARLES')"});
    const ToolRun third = Zpdata(import);
    ASSERT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_EQ(third.out,
              "imported 1 contact(s) and 0 schedule entries into profile 4\n"
              "skipped 2 contact(s) and 1 schedule entry already in profile 4 (same obj_uid)\n");
    for (const char* table : {"Contacts", "Calendars"}) {
        for (const char* column : {"obj_uid", "outlook_id"}) {
            SCOPED_TRACE(std::string(table) + "." + column);
            // Groups the non-empty values and returns any value used more than once. NULL and ''
            // are excluded because NULL <> '' is not true.
            EXPECT_EQ(Query(QStringLiteral("select %2 from %1 where %2 <> '' group by %2 having "
                                           "count(*) > 1")
                                .arg(table, column))
                          .size(),
                      0);
        }
    }
    // Ada and one Charles.
    EXPECT_EQ(Count("Contacts"), 2);
}

// A demo with 3 contacts fills profile 1. Importing the store's own profile 1 without --into is
// refused with exit 2 and changes no count.
TEST_F(ZpdataImportTest, TheStoreIsNotImportedIntoItsOwnProfile) {
    ASSERT_EQ(Zpdata({"demo", "--contacts", "3"}).status, 0);
    const long long contacts = Count("Contacts");
    const long long items = Count("Calendars");
    const ToolRun refused = Zpdata({"import-legacy", StorePath(), "--profile", "1"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(StorePath() + " is the store itself"))
        << refused.err.toStdString();
    EXPECT_EQ(Count("Contacts"), contacts);
    EXPECT_EQ(Count("Calendars"), items);

    // Into another profile of the same store it is a copy, made once.
    const QStringList copy{"import-legacy", StorePath(), "--profile", "1", "--into", "2"};
    // With --into 2 the 3 contacts are copied, and a repeat import adds 0, so profile 2 keeps
    // exactly 3.
    const ToolRun copied = Zpdata(copy);
    ASSERT_EQ(copied.status, 0) << copied.err.toStdString();
    EXPECT_EQ(Count("Contacts", "profile_id = 2"), 3);
    const ToolRun again = Zpdata(copy);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith("imported 0 contact(s) and 0 schedule entries"))
        << again.out.toStdString();
    EXPECT_EQ(Count("Contacts", "profile_id = 2"), 3);
}

}  // namespace
