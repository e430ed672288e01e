#include "rovurizadu/DBControl.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>
#include <thread>

#include "platform/PrivateFiles.h"
#include "rovurizadu/ConnectionPool.h"

using rovurizadu::ConnectionPool;
using rovurizadu::FileIdentity;
using rovurizadu::IdentityOf;

const QString DBControl::kLegacyConnection = QStringLiteral("LegacyDB_Contact_Calendar_Import");

namespace {
QString UniqueConnectionName(const QString& requested) {
    static std::atomic<unsigned long long> counter{0};
    return QStringLiteral("ROVuriZadu_%1_%2").arg(++counter).arg(requested);
}

// The first word of a statement, lower-cased, after spaces and "--" comments;
// `rest` receives the position after it.
QString FirstWord(const QString& sql, qsizetype from, qsizetype* rest) {
    qsizetype i = from;
    for (;;) {
        while (i < sql.size() && sql[i].isSpace()) ++i;
        if (sql.mid(i, 2) != QLatin1String("--"))
            break;
        while (i < sql.size() && sql[i] != QLatin1Char('\n')) ++i;
    }
    const qsizetype start = i;
    while (i < sql.size() && sql[i].isLetter()) ++i;
    if (rest != nullptr)
        *rest = i;
    return sql.mid(start, i - start).toLower();
}
}  // namespace

DBControl::DBControl() = default;

DBControl::~DBControl() {
    closeDB();
}

QSqlDatabase* DBControl::getDB() {
    // The caller may do anything with the connection: it is not kept.
    m_reusable = false;
    return &m_db;
}

void DBControl::closeIdleConnections() {
    if (ConnectionPool::Existing() != nullptr)
        ConnectionPool::Existing()->CloseAll();
}

int DBControl::idleConnectionCount() {
    return ConnectionPool::Existing() != nullptr ? ConnectionPool::Existing()->Count() : 0;
}

// What a caller's statement means for keeping the connection:
//
//   first word                                  kept   wrote
//   select                                      yes    no
//   insert, update, delete, replace             yes    yes
//   create (not temp), drop, alter              yes    yes
//   anything else (pragma, attach, begin,       no     yes
//   savepoint, create temp, ...)
void DBControl::note(const QString& sql) {
    qsizetype rest = 0;
    const QString word = FirstWord(sql, 0, &rest);
    if (word == QLatin1String("select"))
        return;
    m_wrote = true;
    static const QLatin1String kKept[] = {QLatin1String("insert"), QLatin1String("update"),
                                          QLatin1String("delete"), QLatin1String("replace"),
                                          QLatin1String("drop"),   QLatin1String("alter")};
    for (const QLatin1String& kept : kKept) {
        if (word == kept)
            return;
    }
    if (word == QLatin1String("create")) {
        const QString second = FirstWord(sql, rest, nullptr);
        if (second != QLatin1String("temp") && second != QLatin1String("temporary"))
            return;
    }
    m_reusable = false;
}

bool DBControl::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

bool DBControl::openDB(const QString& path, const QString& connectionName) {
    closeDB();
    const bool legacy = connectionName == kLegacyConnection;
    if (path.isEmpty())
        return false;
    if (!legacy && ConnectionPool::Existing() != nullptr) {
        const QString kept = ConnectionPool::Existing()->Take(path);
        if (!kept.isEmpty()) {
            // Its settings and schema are in place: nothing to set up again.
            m_connection = kept;
            m_db = QSqlDatabase::database(kept, false);
            m_path = path;
            const FileIdentity file = IdentityOf(path);
            m_device = file.device;
            m_inode = file.inode;
            m_reusable = true;
            m_wrote = false;
            m_lastError.clear();
            return true;
        }
    }
    return openNew(path, connectionName);
}

bool DBControl::openNew(const QString& path, const QString& connectionName) {
    const bool legacy = connectionName == kLegacyConnection;
    const QFileInfo file(path);
    if (file.isFile() && file.size() < kSmallestStore) {
        // SQLite takes an empty or very short file for an empty database, and
        // the schema script would then write tables into it. Every store is at
        // least one page long, and one this component creates is never shorter
        // once open (its journal mode is written at once): such a file is
        // somebody else's, so leave it alone.
        m_lastError = file.size() == 0 ? QStringLiteral("the file is empty, not a store")
                                       : QStringLiteral("the file is too short to be a store");
        return false;
    }
    if (legacy) {
        // An import reads the old file as it is: never create or change it.
        if (!file.exists() || !file.isFile())
            return false;
    } else if (!private_files::MakeFolders(file.absolutePath())) {
        m_lastError = QStringLiteral("cannot create the folder %1").arg(file.absolutePath());
        return false;
    } else if (file.exists() && !file.isFile()) {
        return false;
    }

    const bool created = !legacy && !file.exists();
    m_connection = UniqueConnectionName(connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (legacy)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    bool readOnly = legacy;
    bool cannotWrite = false;
    if (!openConnection(path, options, cannotWrite)) {
        // A write-ahead-log store in a folder this process cannot write to
        // cannot get its shared-memory index file, so even reading fails. With
        // no log file beside it the store file holds every committed change:
        // read it then as a file that nobody changes while it is open.
        if (!cannotWrite || QFileInfo::exists(path + QStringLiteral("-wal")))
            return false;
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        m_connection = UniqueConnectionName(connectionName);
        if (!openConnection(uri.toString(QUrl::FullyEncoded),
                            options + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"),
                            cannotWrite))
            return false;
        readOnly = true;
    }
    m_path = path;
    if (created)
        private_files::MakeOwnerOnly(path);  // before the log files, which take its mode
    if (!readOnly) {
        // Write-ahead logging lets readers and one writer work at once; NORMAL
        // sync is durable across process crashes. A read-only store keeps its mode.
        QSqlQuery setup(m_db);
        run(setup, QStringLiteral("PRAGMA journal_mode=WAL"));
        setup.finish();
        run(setup, QStringLiteral("PRAGMA synchronous=NORMAL"));
        setup.finish();
        // Saves commit once per record; checkpointing every 1000 pages (4 MB)
        // would copy the log back and sync the file every few dozen records.
        run(setup, QStringLiteral("PRAGMA wal_autocheckpoint=16384"));
        setup.finish();
    }
    const FileIdentity identity = IdentityOf(path);
    m_device = identity.device;
    m_inode = identity.inode;
    // A read-only view of the file is never handed to the next manager.
    m_reusable = !readOnly && identity.found;
    m_wrote = false;
    m_lastError.clear();
    return true;
}

bool DBControl::openConnection(const QString& name, const QString& options, bool& cannotWrite) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(name);
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        closeDB();
        return false;
    }
    // Reading the schema version reads the file header: a file that is not a
    // SQLite store fails here, before anything is written to it. The probe is
    // finished on return; an unfinished one would keep the journal mode from
    // changing.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
        m_lastError = probe.lastError().text();
        // SQLITE_READONLY, or one of its extended codes.
        cannotWrite = (probe.lastError().nativeErrorCode().toInt() & 0xFF) == 8;
        probe = QSqlQuery();
        closeDB();
        return false;
    }
    return true;
}

bool DBControl::closeDB() {
    if (m_inTransaction)
        (void)doRollback();  // closing ends the connection whatever the rollback says
    const bool wasOpen = m_db.isValid();
    if (wasOpen) {
        FileIdentity opened;
        opened.found = true;
        opened.device = m_device;
        opened.inode = m_inode;
        if (m_reusable && m_db.isOpen() && IdentityOf(m_path).SameFile(opened)) {
            if (m_wrote) {
                QSqlQuery checkpoint(m_db);
                checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            }
            m_db = QSqlDatabase();
            // Seen after the checkpoint: the state the next manager must find.
            ConnectionPool::Instance().Put(
                {m_path, m_connection, IdentityOf(m_path), std::this_thread::get_id()});
        } else {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
        }
    }
    m_reusable = false;
    m_wrote = false;
    m_connection.clear();
    m_path.clear();
    return wasOpen;
}

bool DBControl::run(QSqlQuery& query, const QString& sql) {
    if (!isOpen()) {
        m_lastError = QStringLiteral("the store is not open");
        return false;
    }
    if (!query.exec(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    m_lastError.clear();
    return true;
}

QVariant DBControl::normalise(const QSqlQuery& query, int column) {
    if (query.isNull(column))
        return QVariant();
    return query.value(column);
}

bool DBControl::execQuery(const QString& sql, QSqlQuery* query) {
    if (query == nullptr)
        return false;
    if (!isOpen())
        return false;
    m_reusable = false;  // the query object outlives this call
    *query = QSqlQuery(m_db);
    query->setForwardOnly(true);
    return run(*query, sql);
}

bool DBControl::execQuery(const QString& sql, int& id) {
    if (!isOpen())
        return false;
    note(sql);
    QSqlQuery query(m_db);
    if (!run(query, sql))
        return false;
    const QVariant last = query.lastInsertId();
    if (!last.isValid())
        return false;
    id = last.toInt();
    return true;
}

bool DBControl::execQuery(const QString& sql) {
    if (!isOpen())
        return false;
    note(sql);
    QSqlQuery query(m_db);
    return run(query, sql);
}

bool DBControl::control(const QString& sql) {
    if (!isOpen())
        return false;
    QSqlQuery query(m_db);
    return run(query, sql);
}

bool DBControl::execQuery(const QString& sql, QList<QVariant>& row) {
    if (!isOpen())
        return false;
    note(sql);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!run(query, sql))
        return false;
    if (query.next()) {
        const int columns = query.record().count();
        for (int i = 0; i < columns; ++i) row.append(normalise(query, i));
    }
    return true;
}

bool DBControl::execQuery(const QString& sql, QList<QList<QVariant> >& rows) {
    if (!isOpen())
        return false;
    note(sql);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!run(query, sql))
        return false;
    const int columns = query.record().count();
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row.append(normalise(query, i));
        rows.append(std::move(row));
    }
    return true;
}

bool DBControl::doTransaction() {
    // IMMEDIATE takes the write lock at once, so a busy store is waited for
    // here rather than failing half-way through the transaction.
    if (!control(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    m_inTransaction = true;
    return true;
}

bool DBControl::doCommit() {
    if (!m_inTransaction)
        return false;
    if (!control(QStringLiteral("COMMIT"))) {
        (void)doRollback();  // the commit's failure is what the caller hears of
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool DBControl::doRollback() {
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    return control(QStringLiteral("ROLLBACK"));
}

bool DBControl::setSavepoint() {
    return m_inTransaction && control(QStringLiteral("SAVEPOINT record"));
}

bool DBControl::releaseSavepoint() {
    return m_inTransaction && control(QStringLiteral("RELEASE record"));
}

bool DBControl::rollbackToSavepoint() {
    return m_inTransaction && control(QStringLiteral("ROLLBACK TO record")) &&
           control(QStringLiteral("RELEASE record"));
}

QSqlRecord DBControl::getFieldRecord(const QString& table) {
    return isOpen() ? m_db.record(table) : QSqlRecord();
}
