#include "storage/Migrations.h"

#include <QList>
#include <QVariant>

#include "rovurizadu/DBControl.h"

namespace migrations {

namespace {

// Version 3: the extension items of contacts (the vCard properties the
// contact model has no field for, kept so that they go out again as they came
// in), one row per item in the order the contact holds them. A store without
// a Contacts table (one a host laid out with a script of its own) gets none.
bool AddContactExtensions(DBControl& db) {
    QList<QVariant> row;
    if (!db.execQuery(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                     "and name='Contacts'"),
                      row) ||
        row.isEmpty())
        return false;
    if (row[0].toInt() == 0)
        return true;
    return db.execQuery(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS ContactExtensions (contact_id INTEGER, name TEXT, "
               "value TEXT, params INTEGER)")) &&
           db.execQuery(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_contact_extensions ON "
                                       "ContactExtensions(contact_id)"));
}

// Also version 3: a calendar item's kept recurrence rule and its zone, as
// nullable columns (existing columns keep their meaning).
bool AddCalendarRuleAndZone(DBControl& db) {
    QList<QVariant> row;
    if (!db.execQuery(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                     "and name='Calendars'"),
                      row) ||
        row.isEmpty())
        return false;
    return row[0].toInt() == 0 ||
           (AddColumnIfMissing(db, QStringLiteral("Calendars"), QStringLiteral("recurrence_rule"),
                               QStringLiteral("TEXT")) &&
            AddColumnIfMissing(db, QStringLiteral("Calendars"), QStringLiteral("time_zone_id"),
                               QStringLiteral("TEXT")));
}

bool ToVersion3(DBControl& db) {
    return AddContactExtensions(db) && AddCalendarRuleAndZone(db);
}

// This library's steps, ascending by `to`.
constexpr Step kSteps[] = {
    {3, ToVersion3},
};
constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
constexpr int kCurrentVersion = 3;

QString Quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

}  // namespace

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
