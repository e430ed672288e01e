/*
 * Checks what DBControl gives callers, mostly reached through a PimsDBManager's GetDBControl,
 * whose connection lives as long as that manager. The cases cover the types of result values, when
 * an insert id is set, Unicode round trips, managers nested inside each other, the read-only
 * import connection, a file that is not a store, transactions, and the journal settings of the
 * ordinary store. Each case prepares its files with the StoreTest helpers, such as CreateStore,
 * WriteStoreFile and Count, and then checks results and file contents.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

// Adds nothing to StoreTest. Both anonymous namespace blocks in this file are the same namespace,
// so the last test can use this fixture too.
class DBControlTest : public StoreTest {};

TEST_F(DBControlTest, ResultValuesComeBackWithTheReadersTypes) {
    CreateStore();
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    ASSERT_TRUE(db->execQuery("create table t(i integer, r real, s text, n text)"));
    ASSERT_TRUE(db->execQuery("insert into t values (5, 2.5, 'x', NULL)"));
    QList<QList<QVariant>> rows;
    ASSERT_TRUE(db->execQuery("select i, r, s, n from t", rows));
    ASSERT_EQ(rows.size(), 1);
    const QList<QVariant>& row = rows[0];
    // An integer column may come back as either LongLong or Int, so both are accepted.
    EXPECT_TRUE(row[0].typeId() == QMetaType::LongLong || row[0].typeId() == QMetaType::Int);
    EXPECT_EQ(row[1].typeId(), QMetaType::Double);
    EXPECT_EQ(row[2].typeId(), QMetaType::QString);
    EXPECT_FALSE(row[3].isValid()) << "NULL comes back as an invalid QVariant";
}

// On a failed insert the id keeps its earlier value (-1 here) and lastError holds a message.
TEST_F(DBControlTest, InsertIdIsSetOnlyOnSuccess) {
    CreateStore();
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    int id = -1;
    EXPECT_TRUE(db->execQuery("insert into ContactNumbers(contact_id,number) values (1,'0')", id));
    EXPECT_EQ(id, 1);
    id = -1;
    EXPECT_FALSE(db->execQuery("insert into NoSuchTable(a) values (1)", id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(db->lastError().isEmpty());
}

TEST_F(DBControlTest, UnicodeTextRoundTripsThroughTheStore) {
    CreateStore();
    // The samples cover CJK, Cyrillic, a character outside the Basic Multilingual Plane (a
    // surrogate pair in QString) and an apostrophe.
    const QString samples[] = {QStringLiteral("王小明"), QStringLiteral("Фёдор"),
                               QStringLiteral("😀 grin"), QStringLiteral("O'Brien")};
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    for (const QString& text : samples) {
        QString escaped = text;
        // Doubling the quote is SQL's escape inside a string literal, so 'O''Brien' stores
        // O'Brien. The row read back is compared with the unescaped text.
        escaped.replace("'", "''");
        // The table is emptied on each pass, so exactly one row is read back.
        ASSERT_TRUE(db->execQuery("delete from ContactComments"));
        ASSERT_TRUE(db->execQuery("insert into ContactComments(contact_id,comment) values (1,'" +
                                  escaped + "')"));
        QList<QList<QVariant>> rows;
        db->execQuery("select comment from ContactComments", rows);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), text);
    }
}

// The outer manager's insert runs with no open transaction, so the inner manager sees that row.
// Closing the inner manager leaves the outer one open and usable.
TEST_F(DBControlTest, SeveralManagersCanBeOpenAtOnce) {
    CreateStore();
    PimsDBManager outer;
    int id = -1;
    ASSERT_TRUE(outer.GetDBControl()->execQuery(
        "insert into Contacts(given_name,profile_id) values ('outer',1)", id));
    {
        PimsDBManager inner;  // as a host loading inside a save's progress handler
        QList<QList<QVariant>> rows;
        ASSERT_TRUE(inner.GetDBControl()->execQuery("select given_name from Contacts", rows));
        EXPECT_EQ(rows.size(), 1);
    }
    EXPECT_TRUE(outer.GetDBControl()->isOpen());
    EXPECT_TRUE(outer.GetDBControl()->execQuery("select 1"));
}

// On a missing path, the import connection stays closed and its queries fail. Neither the file nor
// its parent directory "old" is created.
TEST_F(DBControlTest, ImportConnectionNeverCreatesOrChangesAFile) {
    const QString missing = AppDataDir() + "/old/missing.db";
    {
        PimsDBManager legacy(missing, "LegacyDB_Contact_Calendar_Import");
        EXPECT_FALSE(legacy.GetDBControl()->isOpen());
        QList<QList<QVariant>> rows;
        EXPECT_FALSE(legacy.GetDBControl()->execQuery("select 1", rows));
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(AppDataDir() + "/old"));

    const QString old = AppDataDir() + "/old.db";
    WriteStoreFile(old, {"create table Contacts(contact_id integer primary key, given_name text)",
                         "insert into Contacts(given_name) values ('kept')"});
    // The file's bytes are captured before the import opens it, so they can be compared byte for
    // byte afterwards.
    QFile before(old);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    {
        PimsDBManager legacy(old, "LegacyDB_Contact_Calendar_Import");
        DBControl* db = legacy.GetDBControl();
        ASSERT_TRUE(db->isOpen());
        QList<QList<QVariant>> rows;
        db->execQuery("select given_name from Contacts", rows);
        EXPECT_EQ(rows.size(), 1);
        EXPECT_FALSE(db->execQuery("insert into Contacts(given_name) values ('new')"));
    }
    QFile after(old);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // Opening an existing old store for import leaves the static setup flag false.
    EXPECT_FALSE(PimsDBManager::s_bTablesCreated) << "no schema script runs on an old store";
}

// Writes plain text at the store path a default manager opens. The manager must fail to open it
// and leave the text as written.
TEST_F(DBControlTest, AFileThatIsNotAStoreFailsToOpenAndStaysUnchanged) {
    const QString path = AppDataDir() + "/ZP/DIDAZARE.db";
    QDir().mkpath(AppDataDir() + "/ZP");
    const QByteArray junk("this is a text file, not a store\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    {
        PimsDBManager manager;
        EXPECT_FALSE(manager.GetDBControl()->isOpen());
        EXPECT_FALSE(manager.GetDBControl()->execQuery("select 1"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
}

// The commit keeps 'a' and the rollback drops 'b', so one row remains.
TEST_F(DBControlTest, TransactionsCommitAndRollBack) {
    CreateStore();
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    ASSERT_TRUE(db->doTransaction());
    ASSERT_TRUE(db->execQuery("insert into ContactComments(contact_id,comment) values (1,'a')"));
    ASSERT_TRUE(db->doCommit());
    ASSERT_TRUE(db->doTransaction());
    ASSERT_TRUE(db->execQuery("insert into ContactComments(contact_id,comment) values (1,'b')"));
    ASSERT_TRUE(db->doRollback());
    EXPECT_EQ(Count("ContactComments"), 1);
}

}  // namespace

namespace {

TEST_F(DBControlTest, TheOrdinaryStoreUsesWriteAheadLoggingAndNormalSync) {
    CreateStore();
    PimsDBManager manager;
    QList<QList<QVariant>> mode;
    QList<QList<QVariant>> sync;
    manager.GetDBControl()->execQuery("PRAGMA journal_mode", mode);
    manager.GetDBControl()->execQuery("PRAGMA synchronous", sync);
    ASSERT_EQ(mode.size(), 1);
    EXPECT_EQ(mode[0][0].toString(), "wal");
    ASSERT_EQ(sync.size(), 1);
    EXPECT_EQ(sync[0][0].toInt(), 1) << "NORMAL";
}

}  // namespace
