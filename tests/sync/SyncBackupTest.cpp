// Reading the sync backup history, with backup dates stored in every shape
// another program may have left them.
#include <vector>

#include "support/TestStore.h"
#include "sync/SyncBookkeeping.h"

namespace {

// dateSql is pasted into the INSERT verbatim. date is the m_dt value the row is expected to load
// as.
struct BackupRow {
    const char* dateSql;  // the backup_date literal as written
    double date;          // what it loads as
    int source, profile, contact, calendar, memo;
};

// A real, an integer, a NULL, a quoted numeric text and a non-numeric text. Only the first two are
// expected to load as their number; the other three load as 0.0. The last row also carries a
// negative contact value.
const std::vector<BackupRow> kRows = {
    {"40123.75", 40123.75, 1, 2, 10, 20, 30}, {"40123", 40123.0, 3, 4, 11, 21, 31},
    {"NULL", 0.0, 5, 6, 12, 22, 32},          {"'40123.5'", 0.0, 7, 8, 13, 23, 33},
    {"'gestern'", 0.0, 9, 1, -1, 0, 1},
};

class SyncBackupTest : public StoreTest {
protected:
    // The VALUES list is positional, so the argument order (source, profile, date, contact,
    // calendar, memo) must follow the column order of SyncBackupHistory.
    void WriteHistory() {
        CreateStore();
        for (const BackupRow& r : kRows) {
            ASSERT_TRUE(
                Exec(QStringLiteral("INSERT INTO SyncBackupHistory VALUES (%1,%2,%3,%4,%5,%6)")
                         .arg(r.source)
                         .arg(r.profile)
                         .arg(r.dateSql)
                         .arg(r.contact)
                         .arg(r.calendar)
                         .arg(r.memo)));
        }
    }
};

// Even the rows that load as 0.0 must report a valid status rather than an invalid or null one.
TEST_F(SyncBackupTest, LoadsEveryRowWithItsDateAsStored) {
    WriteHistory();
    CSyncBackups backups;
    EXPECT_EQ(backups.OpenFromDB(), static_cast<long>(kRows.size()));
    ASSERT_EQ(backups.GetCount(), static_cast<int>(kRows.size()));
    for (size_t i = 0; i < kRows.size(); ++i) {
        const BackupRow& want = kRows[i];
        const CSyncBackup* got = backups.GetAt(static_cast<int>(i));
        SCOPED_TRACE(want.dateSql);
        EXPECT_EQ(got->Source_profile_id, want.source);
        EXPECT_EQ(got->profile_id, want.profile);
        EXPECT_DOUBLE_EQ(got->backup_date.m_dt, want.date);
        EXPECT_EQ(got->backup_date.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(got->backup_contact, want.contact);
        EXPECT_EQ(got->backup_calendar, want.calendar);
        EXPECT_EQ(got->backup_memo, want.memo);
    }
}

// Both the empty table and the dropped table return 0. The entry with profile_id 42 that was added
// beforehand survives both calls.
TEST_F(SyncBackupTest, EmptyOrMissingTableLeavesTheCollectionAlone) {
    CreateStore();
    CSyncBackups backups;
    backups.AddNew()->profile_id = 42;
    EXPECT_EQ(backups.OpenFromDB(), 0);
    ASSERT_TRUE(Exec(QStringLiteral("DROP TABLE SyncBackupHistory")));
    EXPECT_EQ(backups.OpenFromDB(), 0);
    ASSERT_EQ(backups.GetCount(), 1);
    EXPECT_EQ(backups.GetAt(0)->profile_id, 42);
}

// A new record needs no store at all: its date is 0.0 with valid status, and m_dwRef starts at 1.
TEST(SyncBackupRecord, StartsAtAValidZeroDate) {
    CSyncBackups backups;
    const CSyncBackup* fresh = backups.AddNew();
    EXPECT_EQ(fresh->backup_date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(fresh->backup_date.m_dt, 0.0);
    EXPECT_EQ(fresh->m_dwRef, 1);
}

}  // namespace
