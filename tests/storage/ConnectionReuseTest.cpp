// A closed component keeps its connection for the next one on the same file.
// These cases show that callers see exactly what a fresh connection shows:
// the same rows, the same failures, the same files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

class ConnectionReuseTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        DBControl::closeIdleConnections();
    }
    void TearDown() override {
        DBControl::closeIdleConnections();
        StoreTest::TearDown();
    }

    // Inserts a comment through a new manager and returns its row id.
    static int InsertComment(const QString& text) {
        // Each call builds and destroys its own manager, so on return the manager's connection
        // goes back to the kept ones. The id stays -1 when the insert fails, because execQuery
        // sets it only on success, as DBControlTest checks.
        PimsDBManager manager;
        int id = -1;
        manager.GetDBControl()->execQuery(
            "insert into ContactComments(contact_id,comment) values (1,'" + text + "')", id);
        return id;
    }
    // Uses the same build-and-destroy pattern as InsertComment. Rows are ordered by the comment
    // text, so "a" comes before "b".
    static QList<QList<QVariant>> Comments() {
        PimsDBManager manager;
        QList<QList<QVariant>> rows;
        manager.GetDBControl()->execQuery("select comment from ContactComments order by 1", rows);
        return rows;
    }
    // Removes the store and its -wal and -shm side files. QFile::remove only returns false for a
    // file that is absent, so this also works when some of them were never made.
    void RemoveStoreFiles() const {
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(StorePath() + suffix);
    }
};

// CreateStore leaves one kept connection. Each InsertComment takes it and hands it back, so the
// count stays 1 while the ids go 1, 2.
TEST_F(ConnectionReuseTest, ManagersOneAfterAnotherShareOneConnectionAndSeeEveryRow) {
    CreateStore();
    EXPECT_EQ(DBControl::idleConnectionCount(), 1) << "the closed manager's connection is kept";
    EXPECT_EQ(InsertComment("a"), 1);
    EXPECT_EQ(InsertComment("b"), 2);
    EXPECT_EQ(DBControl::idleConnectionCount(), 1) << "each manager took the kept one back";
    const auto rows = Comments();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][0].toString(), "b");
    EXPECT_EQ(Count("ContactComments"), 2) << "another program sees the same rows";
}

// Two managers alive at the same time cannot share the one kept connection, so none is idle while
// both are open. When the scope ends, both are kept, giving 2.
TEST_F(ConnectionReuseTest, TwoManagersOpenAtOnceUseTwoConnections) {
    CreateStore();
    {
        PimsDBManager outer;
        PimsDBManager inner;
        EXPECT_EQ(DBControl::idleConnectionCount(), 0);
        int id = -1;
        outer.GetDBControl()->execQuery(
            "insert into ContactComments(contact_id,comment) values (1,'outer')", id);
        EXPECT_EQ(id, 1);
        QList<QList<QVariant>> rows;
        inner.GetDBControl()->execQuery("select comment from ContactComments", rows);
        EXPECT_EQ(rows.size(), 1);
        // The inner manager begins a transaction and inserts but never commits. When the manager
        // closes, that row is discarded, so the next insert gets id 2 (after 'outer' took 1) and
        // the count is 2, not 3.
        ASSERT_TRUE(inner.GetDBControl()->doTransaction());
        ASSERT_TRUE(inner.GetDBControl()->execQuery(
            "insert into ContactComments(contact_id,comment) values (2,'inner')"));
    }
    EXPECT_EQ(DBControl::idleConnectionCount(), 2);
    EXPECT_EQ(InsertComment("third"), 2);
    EXPECT_EQ(Count("ContactComments"), 2) << "the inner transaction was rolled back at close";
}

// Kept connections are tied to a path. The connection on one.db is kept after its DBControl ends,
// but opening two.db gets a different connection, shown by path() and by the missing table t.
TEST_F(ConnectionReuseTest, AnotherPathGetsItsOwnConnection) {
    const QString first = AppDataDir() + "/one.db";
    const QString second = AppDataDir() + "/two.db";
    {
        DBControl db;
        ASSERT_TRUE(db.openDB(first, QString()));
        ASSERT_TRUE(db.execQuery("create table t(x)"));
        ASSERT_TRUE(db.execQuery("insert into t values (1)"));
    }
    DBControl db;
    ASSERT_TRUE(db.openDB(second, QString()));
    EXPECT_EQ(db.path(), second);
    QList<QList<QVariant>> rows;
    EXPECT_FALSE(db.execQuery("select x from t", rows)) << "the other file has no table t";
    EXPECT_EQ(DBControl::idleConnectionCount(), 1) << "the first file's connection stays kept";
}

// The import name opens a connection apart from the kept writable one. The count stays 1 while it
// is open and after it closes, so it is neither taken from the kept ones nor added to them. Writes
// through it fail while reads work.
TEST_F(ConnectionReuseTest, TheImportConnectionIsReadOnlyAndNeverKept) {
    CreateStore();
    ASSERT_EQ(DBControl::idleConnectionCount(), 1);
    {
        PimsDBManager legacy(StorePath(), "LegacyDB_Contact_Calendar_Import");
        EXPECT_EQ(DBControl::idleConnectionCount(), 1) << "the kept writable one is not used";
        EXPECT_FALSE(legacy.GetDBControl()->execQuery(
            "insert into ContactComments(contact_id,comment) values (1,'x')"));
        QList<QList<QVariant>> rows;
        EXPECT_TRUE(legacy.GetDBControl()->execQuery("select * from Contacts", rows));
    }
    EXPECT_EQ(DBControl::idleConnectionCount(), 1);
    EXPECT_EQ(InsertComment("after import"), 1) << "the ordinary store is still writable";
}

TEST_F(ConnectionReuseTest, AStoreDeletedOrReplacedBetweenUsesIsOpenedAfresh) {
    CreateStore();
    ASSERT_EQ(InsertComment("old"), 1);
    ASSERT_EQ(DBControl::idleConnectionCount(), 1);

    // Deleted: the next manager makes a new, empty store, as a fresh connection does.
    RemoveStoreFiles();
    // Resetting the static flag makes the next manager set up the schema again, so the insert
    // lands in a new, empty store with id 1.
    PimsDBManager::s_bTablesCreated = false;
    EXPECT_EQ(InsertComment("new"), 1);
    EXPECT_EQ(Comments().size(), 1);
    EXPECT_EQ(Comments()[0][0].toString(), "new");

    // Replaced by another program's file: its rows are the ones read.
    DBControl::closeIdleConnections();
    CreateStore();
    ASSERT_EQ(DBControl::idleConnectionCount(), 1);
    RemoveStoreFiles();
    // The file at the same path is replaced by one holding two rows with contact_id 7. Comments
    // must read these rows, not the old store's row.
    WriteStoreFile(StorePath(), {"create table ContactComments(comment_id integer primary key, "
                                 "contact_id integer, comment text)",
                                 "insert into ContactComments(contact_id,comment) values (7,'x')",
                                 "insert into ContactComments(contact_id,comment) values (7,'y')"});
    const auto rows = Comments();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "x");
}

// Statements that change the connection's own state keep it from being reused,
// so the next manager starts from a connection without that state.
TEST_F(ConnectionReuseTest, ConnectionStateNeverLeaksIntoTheNextManager) {
    CreateStore();
    // Each case pairs a statement that leaves state on the connection (a temp table, an attached
    // database or an open transaction) with a probe that succeeds only while that state is
    // present. For example, "commit" fails when no transaction is open.
    const struct {
        const char* setUp;
        const char* probe;  // fails on a fresh connection
    } cases[] = {
        {"create temp table scratch(x)", "select * from temp.scratch"},
        {"attach database ':memory:' as side", "select * from side.sqlite_master"},
        {"begin", "commit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setUp);
        {
            PimsDBManager manager;
            ASSERT_TRUE(manager.GetDBControl()->execQuery(c.setUp));
        }
        // The first manager's connection now carries that state, so this manager must start
        // without it, and the probe fails.
        PimsDBManager next;
        EXPECT_FALSE(next.GetDBControl()->execQuery(c.probe));
    }
}

// A kept connection must leave the main store file holding committed rows, just as a full close
// would.
TEST_F(ConnectionReuseTest, TheStoreFileHoldsTheRowsAsAfterAClose) {
    CreateStore();
    ASSERT_EQ(InsertComment("saved"), 1);
    ASSERT_EQ(DBControl::idleConnectionCount(), 1);
    // A copy of the store file alone, without its log, holds the row.
    const QString copy = AppDataDir() + "/copy.db";
    ASSERT_TRUE(QFile::copy(StorePath(), copy));
    DBControl db;
    // The copy is opened under the import name, so it is only read and the row must come from the
    // copied file itself.
    ASSERT_TRUE(db.openDB(copy, "LegacyDB_Contact_Calendar_Import"));
    QList<QList<QVariant>> rows;
    db.execQuery("select comment from ContactComments", rows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "saved");
    db.closeDB();

    // Closing the kept connections leaves the files a close always left.
    DBControl::closeIdleConnections();
    EXPECT_EQ(DBControl::idleConnectionCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(StorePath() + "-wal"));
}

}  // namespace
