/*
 * Backs StoreTest: SetUp points XDG_DATA_HOME at a fresh temporary folder holding a copy of the
 * schema script and clears PimsDBManager's flag, and TearDown closes the library's idle
 * connections before restoring the variable and deleting the folder. The direct SQL helpers each
 * open their own uniquely named Qt SQLite connection to the store file, run the SQL of one call
 * and remove the connection again, so they share no connection with the library.
 */
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

namespace {
QString NextConnection() {
    // The atomic counter gives each connection a distinct name, test_direct_1, test_direct_2 and
    // so on, as Qt's named connections require.
    static std::atomic<int> counter{0};
    return QStringLiteral("test_direct_%1").arg(++counter);
}

template <class Body>
auto WithDatabase(const QString& path, Body body) {
    const QString name = NextConnection();
    // The handle lives only inside this lambda, so it and any query made from it are gone before
    // removeDatabase, which Qt expects of a connection it removes.
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Waits up to 10 s for a lock held by another connection instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.open();
        auto value = body(db);
        db.close();
        return value;
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}
}  // namespace

void StoreTest::SetUp() {
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    // Both whether the variable was set and its value are saved, so TearDown can tell unset from
    // set to empty.
    m_hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->path().toUtf8());
    const QString script = m_dir->path() + QStringLiteral("/create_table.sql");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZPDATAMGR_SCHEMA_FILE), script));
    // Whatever the checkout's modes: a script others may change is not run.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner));
    PimsDBManager::s_bTablesCreated = false;
}

void StoreTest::CloseStore() {
    DBControl::closeIdleConnections();
}

void StoreTest::TearDown() {
    // Connections are closed before the folder is removed, so no store file is still held open.
    CloseStore();
    if (m_hadXdg) {
        qputenv("XDG_DATA_HOME", m_oldXdg);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
    // Cleared again so the next test's first manager runs the script.
    PimsDBManager::s_bTablesCreated = false;
    m_dir.reset();
}

QString StoreTest::AppDataDir() const {
    return m_dir->path();
}
QString StoreTest::StorePath() const {
    return m_dir->path() + QStringLiteral("/ZP/DIDAZARE.db");
}

bool StoreTest::Exec(const QString& sql) const {
    return WithDatabase(StorePath(), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        const bool ok = query.exec(sql);
        if (!ok)
            ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": "
                          << query.lastError().text().toStdString();
        return ok;
    });
}

QList<QList<QVariant>> StoreTest::Query(const QString& sql) const {
    return WithDatabase(StorePath(), [&](QSqlDatabase& db) {
        QList<QList<QVariant>> rows;
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            ADD_FAILURE() << "query failed: " << sql.toStdString() << ": "
                          << query.lastError().text().toStdString();
            return rows;
        }
        while (query.next()) {
            QList<QVariant> row;
            // SQL NULL becomes an invalid QVariant, so tests can compare it with QVariant().
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.isNull(i) ? QVariant() : query.value(i));
            rows.append(row);
        }
        return rows;
    });
}

QVariant StoreTest::Scalar(const QString& sql) const {
    const auto rows = Query(sql);
    // An empty result gives an invalid QVariant, whose toInt or toLongLong is 0.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

long long StoreTest::Count(const QString& table, const QString& where) const {
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return Scalar(sql).toLongLong();
}

void StoreTest::CreateStore() const {
    PimsDBManager manager;
    // A failing ASSERT here returns from this helper only, and the calling test goes on; the
    // manager is destroyed on return.
    ASSERT_TRUE(PimsDBManager::s_bTablesCreated);
}

void WriteStoreFile(const QString& path, const QStringList& statements) {
    WithDatabase(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // Every statement is tried; each failure is reported and the rest still run.
        for (const QString& sql : statements) {
            if (!query.exec(sql))
                ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": "
                              << query.lastError().text().toStdString();
        }
        // A value is returned only because WithDatabase stores the result of body.
        return 0;
    });
}
