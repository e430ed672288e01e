#include "storage/Migrations.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include "rovurizadu/DBControl.h"

namespace migrations {

namespace {

// Runs `statements` in order; false at the first that fails.
template <std::size_t N>
bool RunAll(DBControl& db, const QString (&statements)[N]) {
    for (const QString& sql : statements) {
        if (!db.execQuery(sql))
            return false;
    }
    return true;
}

// Whether the store has the table `name`; false in `known` when that could
// not be read. A step for a table a store lacks (a host's schema script of
// other tables) has nothing to change.
bool HasTable(DBControl& db, const char* name, bool& known) {
    QList<QVariant> row;
    known = db.execQuery(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                        "and name='%1'")
                             .arg(QLatin1String(name)),
                         row) &&
            !row.isEmpty();
    return known && row[0].toInt() > 0;
}

// Version 3: the extension items of contacts (the vCard properties the
// contact model has no field for, kept so that they go out again as they came
// in), one row per item in the order the contact holds them; and the units
// of an organization past the first, which ContactOrganizations.org_additional
// has no room for (see CContacts::SaveExtensions). A store without
// a Contacts table (one a host laid out with a script of its own) gets none.
bool AddContactExtensions(DBControl& db) {
    bool known = false;
    if (!HasTable(db, "Contacts", known))
        return known;
    return db.execQuery(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS ContactExtensions (contact_id INTEGER, name TEXT, "
               "value TEXT, params INTEGER)")) &&
           db.execQuery(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_contact_extensions ON "
                                       "ContactExtensions(contact_id)"));
}

// Also version 3: a calendar item's kept recurrence rule and its zone, as
// nullable columns (existing columns keep their meaning).
bool AddCalendarRuleAndZone(DBControl& db) {
    bool known = false;
    if (!HasTable(db, "Calendars", known))
        return known;
    return (AddColumnIfMissing(db, QStringLiteral("Calendars"), QStringLiteral("recurrence_rule"),
                               QStringLiteral("TEXT")) &&
            AddColumnIfMissing(db, QStringLiteral("Calendars"), QStringLiteral("time_zone_id"),
                               QStringLiteral("TEXT")));
}

bool ToVersion3(DBControl& db) {
    return AddContactExtensions(db) && AddCalendarRuleAndZone(db);
}

// This library's steps, ascending by `to`.
constexpr Step kSteps[] = {
    {2, AddContactNumberIndex},
    {3, ToVersion3},
    {4, AddDavMapping},
};
constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
constexpr int kCurrentVersion = 4;

QString Quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

}  // namespace

bool AddContactNumberIndex(DBControl& db) {
    // Every ContactNumbers row has an index row from the moment it exists; a
    // row whose number changed loses its key. normalized NULL means "not yet
    // computed" (the SQL of a trigger cannot call libphonenumber).
    static const QString kStatements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ContactNumberIndex ("
                       "number_id INTEGER PRIMARY KEY, contact_id INTEGER, "
                       "normalized TEXT, region TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_contactnumberindex_normalized "
                       "ON ContactNumberIndex(normalized)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_contactnumberindex_insert "
                       "AFTER INSERT ON ContactNumbers BEGIN "
                       "INSERT OR REPLACE INTO ContactNumberIndex "
                       "(number_id, contact_id, normalized, region) "
                       "VALUES (NEW.number_id, NEW.contact_id, NULL, NULL); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_contactnumberindex_update "
                       "AFTER UPDATE ON ContactNumbers BEGIN "
                       "DELETE FROM ContactNumberIndex WHERE number_id = OLD.number_id; "
                       "INSERT OR REPLACE INTO ContactNumberIndex "
                       "(number_id, contact_id, normalized, region) "
                       "VALUES (NEW.number_id, NEW.contact_id, NULL, NULL); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_contactnumberindex_delete "
                       "AFTER DELETE ON ContactNumbers BEGIN "
                       "DELETE FROM ContactNumberIndex WHERE number_id = OLD.number_id; END"),
        QStringLiteral("INSERT OR IGNORE INTO ContactNumberIndex "
                       "(number_id, contact_id, normalized, region) "
                       "SELECT number_id, contact_id, NULL, NULL FROM ContactNumbers"),
    };
    // A store without contact numbers (a schema script of other tables) has
    // nothing to index; the lookup creates the index when it first needs it.
    bool known = false;
    if (!HasTable(db, "ContactNumbers", known))
        return known;
    return RunAll(db, kStatements);
}

bool AddDavMapping(DBControl& db) {
    // One row per profile and kind (1 contacts, 2 calendar): the collection
    // that profile syncs with. last_sync is an ISO 8601 UTC text.
    static const QString kStatements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS DavCollections ("
                       "collection_id INTEGER PRIMARY KEY, profile_id INTEGER NOT NULL, "
                       "kind INTEGER NOT NULL, url TEXT NOT NULL, sync_token TEXT, "
                       "last_sync TEXT, UNIQUE (profile_id, kind))"),
        // One row per remote item known to be a stored record: its decoded
        // path, its ETag and a digest of the record as it was at the last
        // exchange (a record whose digest differs was changed here since).
        QStringLiteral("CREATE TABLE IF NOT EXISTS DavItems ("
                       "collection_id INTEGER NOT NULL, path TEXT NOT NULL, etag TEXT, "
                       "record_id INTEGER NOT NULL, uid TEXT, local_digest TEXT, "
                       "PRIMARY KEY (collection_id, path))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_davitems_record ON "
                       "DavItems(collection_id, record_id)"),
    };
    // A store without contacts or calendar items (a host's script of other
    // tables) has nothing to sync.
    bool knownContacts = false;
    bool knownCalendars = false;
    const bool contacts = HasTable(db, "Contacts", knownContacts);
    const bool calendars = HasTable(db, "Calendars", knownCalendars);
    if (!contacts && !calendars)
        return knownContacts && knownCalendars;
    return RunAll(db, kStatements);
}

int CurrentVersion() {
    return kCurrentVersion;
}

int StoredVersion(DBControl& db) {
    // Read as a select, which leaves the connection fit to be kept for reuse.
    QList<QVariant> row;
    if (!db.execQuery(QStringLiteral("select user_version from pragma_user_version"), row) ||
        row.isEmpty())
        return -1;
    return row[0].toInt();
}

QString NewerVersionMessage(int version) {
    return QStringLiteral(
               "the store has layout version %1, made by a newer release (this one "
               "knows up to %2); it is left unchanged")
        .arg(version)
        .arg(kCurrentVersion);
}

bool Upgrade(DBControl& db, const Step* steps, int stepCount, int target, int& from,
             QString& error) {
    from = StoredVersion(db);
    if (from < 0) {
        error = QStringLiteral("cannot read the store's layout version: %1").arg(db.lastError());
        return false;
    }
    if (from > target) {
        error = NewerVersionMessage(from);
        return false;
    }
    if (from == target)
        return true;
    // Decided again under the write lock: another process may have upgraded
    // the store since the version was read.
    if (!db.doTransaction()) {
        error = QStringLiteral("cannot lock the store to upgrade it: %1").arg(db.lastError());
        return false;
    }
    from = StoredVersion(db);
    int version = from == 0 ? 1 : from;
    bool ok = from >= 0 && from <= target;
    for (int i = 0; ok && i < stepCount; ++i) {
        if (steps[i].to <= version || steps[i].to > target)
            continue;
        ok = steps[i].apply(db);
        if (ok)
            version = steps[i].to;
        else
            error = QStringLiteral("the upgrade to layout version %1 failed: %2")
                        .arg(steps[i].to)
                        .arg(db.lastError());
    }
    if (ok && from != target) {
        ok = db.execQuery(QStringLiteral("PRAGMA user_version = %1").arg(target));
        if (!ok)
            error = QStringLiteral("cannot write the layout version: %1").arg(db.lastError());
    }
    if (!ok) {
        (void)db.doRollback();  // the store keeps its old version, untouched
        return false;
    }
    if (!db.doCommit()) {
        error = QStringLiteral("cannot commit the upgrade: %1").arg(db.lastError());
        return false;
    }
    return true;
}

bool UpgradeToCurrent(DBControl& db, int& from, QString& error) {
    return Upgrade(db, kSteps, kStepCount, kCurrentVersion, from, error);
}

bool AddColumnIfMissing(DBControl& db, const QString& table, const QString& column,
                        const QString& declaration) {
    QList<QList<QVariant>> rows;
    if (!db.execQuery(QStringLiteral("select name from pragma_table_info(%1)").arg(Quoted(table)),
                      rows))
        return false;
    for (const QList<QVariant>& row : rows) {
        if (!row.isEmpty() && row[0].toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return db.execQuery(
        QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(table, column, declaration));
}

}  // namespace migrations
