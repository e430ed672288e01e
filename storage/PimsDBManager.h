// PimsDBManager: opens a store and hands out its database component.
//
// The default constructor opens the ordinary store "<local app data>/ZP/DIDAZARE.db"
// and, the first time in the process and whenever it creates the store, runs
// the schema script "<local app data>/create_table.sql" statement by statement
// (never a script that other users can change), then brings the store to the
// library's layout version (storage/Migrations.h); a store of a newer layout
// is refused unchanged. A store it creates, and its folders, are its owner's
// alone (0600, 0700). The two-argument
// constructor opens a previous-generation store at a given path under a
// connection name and runs no script. Destroying the manager closes the store.
#pragma once

#include <QString>

#include "platform/Export.h"

class DBControl;

class ZPDATAMGR_EXPORT PimsDBManager {
public:
    PimsDBManager();
    PimsDBManager(QString path, QString connectionName);
    ~PimsDBManager();
    PimsDBManager(const PimsDBManager&) = delete;
    PimsDBManager& operator=(const PimsDBManager&) = delete;

    // Opens the ordinary store and runs the schema script when no run has gone
    // through in this process yet. False when the store or the script cannot be
    // opened or a script statement fails; the flag then stays clear.
    bool Open();
    bool OpenNamed(const QString& connectionName);
    void Close();
    DBControl* GetDBControl() { return m_pDBControl; }
    // Why the last Open failed, in words for a person: the manager's own
    // reason (folder, lock, schema script) or else the component's error.
    QString LastError() const;
    // The layout version this manager upgraded the store from (0: a store
    // that said no version); -1 when it upgraded nothing.
    int UpgradedFrom() const { return m_upgradedFrom; }

    // Set once the schema script has run through completely in this process.
    static bool s_bTablesCreated;

    // The ordinary store's path and the schema script's path, worked out afresh
    // from the local application-data folder; empty when it is unknown.
    static QString StorePath();
    static QString SchemaScriptPath();

private:
    bool RunSchemaScript(const QString& scriptPath);
    bool PrepareSchema();

    DBControl* m_pDBControl;
    QString m_strPath;
    QString m_lastError;
    int m_upgradedFrom = -1;
};
