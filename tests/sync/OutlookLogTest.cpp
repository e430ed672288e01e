// Reading the Outlook identifier logs back, and refusing any table name that
// is not one of the four logs.
#include <QFile>

#include <optional>
#include <vector>

#include "support/TestStore.h"
#include "sync/SyncBookkeeping.h"

namespace {

// Turns a CString into a std::string through its QString form.
std::string Text(const CString& text) {
    return text.ToQString().toStdString();
}

// WriteLogs fills every one of these tables with the same rows, and AllLogRows sums the row counts
// of all of them.
const char* const kLogTables[] = {"OutlookContactLog", "OutlookCalendarLog", "OutlookTodoLog",
                                  "OutlookMemoLog"};

// One row as inserted. The profile field decides which COutlookLogs(profile) is expected to load
// it.
struct LogRow {
    int pcId;
    std::optional<QString> outlookId;  // empty: NULL
    int profile;
};

// Profile 3: a record logged twice (pc_id 10), a NULL identifier, non-Latin text.
const std::vector<LogRow> kRows = {
    {10, QStringLiteral("AAA-first"), 3},  {20, std::nullopt, 3},
    {10, QStringLiteral("aaa-second"), 3}, {30, QStringLiteral("Ключ-鍵"), 3},
    {40, QStringLiteral("other"), 4},
};

// The expected load order is kRows order filtered by profile. The tests compare entries by index
// against Of(profile), so the row order in kRows matters.
class OutlookLogTest : public StoreTest {
protected:
    // Creates the store, then writes all five kRows into each of the four tables, which makes 20
    // rows in all.
    void WriteLogs() {
        CreateStore();
        for (const char* table : kLogTables) {
            for (const LogRow& row : kRows) {
                // A present identifier is wrapped in single quotes as an SQL literal, so
                // "AAA-first" becomes 'AAA-first', while nullopt becomes the bare word NULL. No
                // kRows identifier contains a quote, so each literal stays well formed.
                const QString id =
                    row.outlookId ? "'" + *row.outlookId + "'" : QStringLiteral("NULL");
                ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO %1(pc_id,outlook_id,profile_id) "
                                                "VALUES (%2,%3,%4)")
                                     .arg(table)
                                     .arg(row.pcId)
                                     .arg(id)
                                     .arg(row.profile)));
            }
        }
    }

    // Keeps the kRows entries of one profile in their original order. Profile 3 gives pc_ids 10,
    // 20, 10, 30; profile 4 gives one row; profile 5 gives an empty vector.
    static std::vector<LogRow> Of(int profile) {
        std::vector<LogRow> rows;
        for (const LogRow& row : kRows) {
            if (row.profile == profile)
                rows.push_back(row);
        }
        return rows;
    }

    // Total rows over the four log tables, 20 right after WriteLogs. It is a before and after
    // measure showing that no statement smuggled in through a table name deleted anything.
    long long AllLogRows() const {
        long long total = 0;
        for (const char* table : kLogTables) total += Count(table);
        return total;
    }
};

// Profile 5 has no rows, so for it both the returned count and GetCount must be zero.
TEST_F(OutlookLogTest, LoadsTheProfilesEntriesOfEachLog) {
    WriteLogs();
    for (const char* table : kLogTables) {
        SCOPED_TRACE(table);
        for (int profile : {3, 4, 5}) {
            COutlookLogs logs(profile);
            const auto expected = Of(profile);
            // OpenFromDB reports the number of entries it loaded, and that number must agree with
            // GetCount on the next line.
            EXPECT_EQ(logs.OpenFromDB(CString(table)), static_cast<long>(expected.size()));
            ASSERT_EQ(logs.GetCount(), static_cast<int>(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i) {
                const COutlookLog* entry = logs.GetAt(static_cast<int>(i));
                EXPECT_EQ(entry->pc_id, expected[i].pcId);
                // A NULL identifier is expected to load as an empty QString, hence
                // value_or(QString()).
                EXPECT_EQ(entry->outlook_id.ToQString(), expected[i].outlookId.value_or(QString()));
            }
        }
    }
}

// For profile 3 the loaded indices are 0 for pc_id 10 "AAA-first", 1 for pc_id 20 NULL, 2 for
// pc_id 10 "aaa-second" and 3 for pc_id 30.
TEST_F(OutlookLogTest, FindByRowIdAndByIdentifier) {
    WriteLogs();
    COutlookLogs logs(3);
    ASSERT_GT(logs.OpenFromDB(u"OutlookContactLog"), 0);
    // The first entry logged for a row id wins.
    ASSERT_NE(logs.Find(10), nullptr);
    // pc_id 10 sits at both index 0 and index 2, and Find must return the entry at index 0.
    EXPECT_EQ(logs.Find(10), logs.GetAt(0));
    EXPECT_EQ(logs.Find(30), logs.GetAt(3));
    EXPECT_EQ(logs.Find(40), nullptr);  // another profile's
    // A NULL identifier loads as the empty text and is found by it.
    ASSERT_NE(logs.Find(CString(u"")), nullptr);
    EXPECT_EQ(logs.Find(CString(u""))->pc_id, 20);
    // The non-Latin identifier has to survive the store and the CString conversion unchanged to be
    // found.
    EXPECT_EQ(logs.Find(CString("Ключ-鍵")), logs.GetAt(3));
    EXPECT_EQ(logs.Find(CString(u"aaa-second")), logs.GetAt(2));
    // Identifiers compare case-sensitively.
    EXPECT_EQ(logs.Find(CString(u"aaa-first")), nullptr);
    // Differs from index 2 only in case, so it must not match.
    EXPECT_EQ(logs.Find(CString(u"AAA-SECOND")), nullptr);
}

// Names that must all be rejected: chained statements, a trailing SQL comment, a union, the right
// name in the wrong case or with a trailing space, real tables that are not logs, and the empty
// name.
const char* const kHostileNames[] = {
    "OutlookContactLog; DELETE FROM OutlookMemoLog",
    "OutlookContactLog where 1=1 --",
    "OutlookContactLog union select 1,sqlite_version()",
    "outlookcontactlog",
    "OutlookContactLog ",
    "Contacts",
    "SyncBackupHistory",
    "",
};

// Each rejected name must return 0, load nothing and leave the total row count of the logs
// unchanged.
TEST_F(OutlookLogTest, OtherTableNamesChangeNothing) {
    WriteLogs();
    const long long before = AllLogRows();
    for (const char* name : kHostileNames) {
        SCOPED_TRACE(name);
        COutlookLogs logs(3);
        EXPECT_EQ(logs.OpenFromDB(CString(name)), 0);
        EXPECT_EQ(logs.GetCount(), 0);
        EXPECT_EQ(AllLogRows(), before);
    }
}

// No store is written here, so the store file must still be missing after each rejected name. A
// genuine log name then creates it even though it loads 0 entries.
TEST_F(OutlookLogTest, OtherTableNamesOpenNoStore) {
    for (const char* name : kHostileNames) {
        SCOPED_TRACE(name);
        COutlookLogs logs(3);
        EXPECT_EQ(logs.OpenFromDB(CString(name)), 0);
        EXPECT_FALSE(QFile::exists(StorePath()));
    }
    // A log name does open it.
    COutlookLogs logs(3);
    EXPECT_EQ(logs.OpenFromDB(u"OutlookTodoLog"), 0);
    EXPECT_TRUE(QFile::exists(StorePath()));
}

// With the table dropped the query fails. The entry added beforehand through AddNew is expected to
// remain, so a failed load does not clear the collection.
TEST_F(OutlookLogTest, FailedQueryAddsNothing) {
    CreateStore();
    ASSERT_TRUE(Exec(QStringLiteral("DROP TABLE OutlookCalendarLog")));
    COutlookLogs logs(3);
    logs.AddNew()->pc_id = 1;
    EXPECT_EQ(logs.OpenFromDB(u"OutlookCalendarLog"), 0);
    EXPECT_EQ(logs.GetCount(), 1);
}

}  // namespace
