// The interface of the database component: every statement of the library
// reaches the store through it, as SQL text.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Every call that can fail says so; a caller that goes on regardless says
// why with a (void) cast.
class IDBManager {
public:
    virtual ~IDBManager() = default;
    virtual QSqlDatabase* getDB() = 0;
    // Opens the store file under a connection name ("" for the ordinary store).
    [[nodiscard]] virtual bool openDB(const QString& path, const QString& connectionName) = 0;
    virtual bool closeDB() = 0;
    // Runs `sql` into a caller-made query object.
    [[nodiscard]] virtual bool execQuery(const QString& sql, QSqlQuery* query) = 0;
    // Runs an insert; sets `id` to the new row id only when it succeeded.
    [[nodiscard]] virtual bool execQuery(const QString& sql, int& id) = 0;
    // Runs a statement without result rows.
    [[nodiscard]] virtual bool execQuery(const QString& sql) = 0;
    // Runs a query and returns its first row.
    [[nodiscard]] virtual bool execQuery(const QString& sql, QList<QVariant>& row) = 0;
    // Runs a query and appends one inner list per result row.
    [[nodiscard]] virtual bool execQuery(const QString& sql, QList<QList<QVariant> >& rows) = 0;
    [[nodiscard]] virtual bool doTransaction() = 0;
    [[nodiscard]] virtual bool doCommit() = 0;
    virtual void lockMutex() = 0;
    virtual void unlockMutex() = 0;
    virtual QSqlRecord getFieldRecord(const QString& table) = 0;
};
