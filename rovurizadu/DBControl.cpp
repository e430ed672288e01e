#include "rovurizadu/DBControl.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>

const QString DBControl::kLegacyConnection = QStringLiteral("LegacyDB_Contact_Calendar_Import");

namespace {
QString UniqueConnectionName(const QString& requested) {
    static std::atomic<unsigned long long> counter{0};
    return QStringLiteral("ROVuriZadu_%1_%2").arg(++counter).arg(requested);
}
}  // namespace

DBControl::DBControl() = default;

DBControl::~DBControl() {
    closeDB();
}

QSqlDatabase* DBControl::getDB() {
    return &m_db;
}

bool DBControl::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

bool DBControl::openDB(const QString& path, const QString& connectionName) {
    closeDB();
    const bool legacy = connectionName == kLegacyConnection;
    if (path.isEmpty())
        return false;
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
    } else if (!file.absoluteDir().exists() && !QDir().mkpath(file.absolutePath())) {
        m_lastError = QStringLiteral("cannot create the folder %1").arg(file.absolutePath());
        return false;
    } else if (file.exists() && !file.isFile()) {
        return false;
    }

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
    if (!readOnly) {
        // Write-ahead logging lets readers and one writer work at once; NORMAL
        // sync is durable across process crashes. A read-only store keeps its mode.
        QSqlQuery setup(m_db);
        run(setup, QStringLiteral("PRAGMA journal_mode=WAL"));
        run(setup, QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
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
    // SQLite store fails here, before anything is written to it.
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
        doRollback();
    const bool wasOpen = m_db.isValid();
    if (wasOpen) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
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
    *query = QSqlQuery(m_db);
    query->setForwardOnly(true);
    return run(*query, sql);
}

bool DBControl::execQuery(const QString& sql, int& id) {
    if (!isOpen())
        return false;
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
    QSqlQuery query(m_db);
    return run(query, sql);
}

bool DBControl::execQuery(const QString& sql, QList<QVariant>& row) {
    if (!isOpen())
        return false;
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
    if (!execQuery(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    m_inTransaction = true;
    return true;
}

bool DBControl::doCommit() {
    if (!m_inTransaction)
        return false;
    if (!execQuery(QStringLiteral("COMMIT"))) {
        doRollback();
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool DBControl::doRollback() {
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    return execQuery(QStringLiteral("ROLLBACK"));
}

QSqlRecord DBControl::getFieldRecord(const QString& table) {
    return isOpen() ? m_db.record(table) : QSqlRecord();
}
