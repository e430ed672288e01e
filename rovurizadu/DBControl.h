// DBControl: the database component over Qt's SQL module and SQLite.
//
// Each object uses a Qt connection of its own, named uniquely, so any number of
// components may be open at once. Result values come back as NULL -> invalid
// QVariant, integer -> LongLong, real -> Double, text -> String.
//
// Closing a component on an ordinary store keeps its connection open for a
// while: the next component that opens the same file on the same thread takes
// it over instead of paying for connection setup and for the write-ahead log
// being checkpointed and removed at every close. Callers see the same store
// either way; the rules that keep it so are in rovurizadu/ConnectionPool.h.
#pragma once

#include <QObject>

#include "rovurizadu/IDBManager.h"
#include "rovurizadu/RovExport.h"

class ROVURIZADU_EXPORT DBControl : public QObject, public IDBManager {
public:
    // The connection name under which a previous-generation store is opened:
    // such a file is opened read-only and never created.
    static const QString kLegacyConnection;
    // Milliseconds a statement waits for another process's lock before failing.
    static constexpr int kBusyTimeoutMs = 10000;
    // SQLite's smallest page: an existing file shorter than this is no store.
    static constexpr qint64 kSmallestStore = 512;

    DBControl();
    ~DBControl() override;

    QSqlDatabase* getDB() override;
    [[nodiscard]] bool openDB(const QString& path, const QString& connectionName) override;
    bool closeDB() override;
    [[nodiscard]] bool execQuery(const QString& sql, QSqlQuery* query) override;
    [[nodiscard]] bool execQuery(const QString& sql, int& id) override;
    [[nodiscard]] bool execQuery(const QString& sql) override;
    [[nodiscard]] bool execQuery(const QString& sql, QList<QVariant>& row) override;
    [[nodiscard]] bool execQuery(const QString& sql, QList<QList<QVariant> >& rows) override;
    [[nodiscard]] bool doTransaction() override;
    [[nodiscard]] bool doCommit() override;
    void lockMutex() override {}
    void unlockMutex() override {}
    QSqlRecord getFieldRecord(const QString& table) override;

    // Undoes the transaction that doTransaction began.
    [[nodiscard]] bool doRollback();
    // Inside the transaction doTransaction began: marks the point that
    // rollbackToSavepoint returns to, lets go of it keeping what was written
    // since, or undoes what was written since and lets go of it. False
    // outside a transaction or when the statement failed.
    [[nodiscard]] bool setSavepoint();
    [[nodiscard]] bool releaseSavepoint();
    [[nodiscard]] bool rollbackToSavepoint();
    bool isOpen() const;
    // The text of the last failed statement's error; empty after a success.
    QString lastError() const { return m_lastError; }
    // The path of the open store file; empty when closed.
    QString path() const { return m_path; }

    // Closes every kept connection (the store files are then closed as by
    // closing the last component: the log is checkpointed and removed).
    static void closeIdleConnections();
    // The number of connections kept for reuse.
    static int idleConnectionCount();

private:
    bool run(QSqlQuery& query, const QString& sql);
    bool openNew(const QString& path, const QString& connectionName);
    // Opens the connection m_connection on `name` and reads the file header;
    // on failure closes it again and tells whether the store could not be
    // written to (SQLite's read-only error).
    bool openConnection(const QString& name, const QString& options, bool& cannotWrite);
    // Notes what a caller's statement means for keeping the connection.
    void note(const QString& sql);
    // Runs the component's own transaction statements.
    bool control(const QString& sql);
    static QVariant normalise(const QSqlQuery& query, int column);

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    QString m_lastError;
    bool m_inTransaction = false;
    // Whether the connection may be kept for reuse when closed, and whether
    // anything was written through it.
    bool m_reusable = false;
    bool m_wrote = false;
    // The file the connection has open (device and inode).
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};
