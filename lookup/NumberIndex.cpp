/*
 * Keeps the keys of the ContactNumberIndex table current and answers number lookups from it.
 * ReadState probes the schema and the key column. Repair recreates missing pieces, clears keys of
 * another region and computes every missing key. RefreshNumberIndex runs Repair in a transaction
 * only when the probe found work. LookupNumber refreshes first, then selects the rows whose key
 * equals the key of the given number under the same region.
 */
#include "lookup/NumberIndex.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "lookup/PhoneNumbers.h"
#include "lookup/Failure.h"
#include "rovurizadu/DBControl.h"
#include "storage/Migrations.h"
#include "storage/PimsDBManager.h"

namespace lookup {

namespace {

using Row = QList<QVariant>;

// The first column of a one-row select; an invalid QVariant when it failed.
QVariant Scalar(DBControl& db, const QString& sql) {
    Row row;
    // Callers rely on toInt() of the invalid result being 0: a failed count then reads as
    // incomplete, and a failed exists reads as no stale rows.
    if (!db.execQuery(sql, row) || row.isEmpty())
        return {};
    return row[0];
}

// What a refresh finds to do.
struct IndexState {
    // The table or one of its triggers is missing: rows may have been written
    // unseen, so the index is made again and its rows matched to the numbers.
    bool incomplete = false;
    bool otherRegion = false;
    bool staleRows = false;
    bool AnythingToDo() const { return incomplete || otherRegion || staleRows; }
};

// Each check is a look at the schema or one probe of the key index, so a
// current index costs next to nothing to confirm.
IndexState ReadState(DBControl& db, const QString& region) {
    IndexState state;
    // Four objects are expected, the table and its three triggers; a failed query also gives a
    // count other than 4 and so leads to a rebuild.
    state.incomplete =
        Scalar(db, QStringLiteral("select count(*) from sqlite_master where "
                                  "(type='table' and name='ContactNumberIndex') or "
                                  "(type='trigger' and name in ('trg_contactnumberindex_insert', "
                                  "'trg_contactnumberindex_update', "
                                  "'trg_contactnumberindex_delete'))"))
            .toInt() != 4;
    // A rebuild recomputes every key anyway, so the other probes are skipped.
    if (state.incomplete)
        return state;
    const QVariant keyedRegion = Scalar(
        db, QStringLiteral("select region from ContactNumberIndex where normalized is not null "
                           "limit 1"));
    // One keyed row is sampled, since all keyed rows share one region. With no keyed rows there is
    // no region to disagree with.
    state.otherRegion = keyedRegion.isValid() && keyedRegion.toString() != region;
    state.staleRows = Scalar(db, QStringLiteral("select exists(select 1 from ContactNumberIndex "
                                                "where normalized is null)"))
                          .toInt() == 1;
    return state;
}

// Computes the key of every row without one; the caller holds the transaction.
bool ComputeMissingKeys(DBControl& db, const QString& region, QString* error) {
    QList<Row> rows;
    if (!db.execQuery(QStringLiteral("select i.number_id, n.number from ContactNumberIndex i "
                                     "join ContactNumbers n on n.number_id = i.number_id "
                                     "where i.normalized is null"),
                      rows))
        return Fail(error, db.lastError());
    QSqlQuery update(*db.getDB());
    if (!update.prepare(QStringLiteral(
            "update ContactNumberIndex set normalized = ?, region = ? where number_id = ?")))
        return Fail(error, update.lastError().text());
    for (const Row& row : rows) {
        // A number without digits stores an empty key, which is not NULL, so its row is not picked
        // up again on the next refresh.
        update.bindValue(0, NormalizedNumber(row.value(1).toString(), region));
        update.bindValue(1, region.isEmpty() ? QStringLiteral("") : region);  // never NULL
        update.bindValue(2, row.value(0));
        if (!update.exec())
            return Fail(error, update.lastError().text());
    }
    return true;
}

bool Repair(DBControl& db, const IndexState& state, const QString& region, QString* error) {
    if (state.incomplete) {
        // Recreates the table and triggers, adds a NULL-keyed row for each number lacking one
        // (existing rows are kept by insert or ignore), and deletes rows whose number is gone.
        const bool ok =
            migrations::AddContactNumberIndex(db) &&
            db.execQuery(QStringLiteral("insert or ignore into ContactNumberIndex "
                                        "(number_id, contact_id, normalized, region) "
                                        "select number_id, contact_id, null, null "
                                        "from ContactNumbers")) &&
            db.execQuery(QStringLiteral("delete from ContactNumberIndex where number_id not in "
                                        "(select number_id from ContactNumbers)"));
        if (!ok)
            return Fail(error, db.lastError());
    }
    // Clearing every key makes ComputeMissingKeys below recompute all of them under the new
    // region.
    if (state.otherRegion &&
        !db.execQuery(QStringLiteral("update ContactNumberIndex set normalized = null, "
                                     "region = null")))
        return Fail(error, db.lastError());
    // Runs in every case, because it also handles rows the triggers left with a NULL key.
    return ComputeMissingKeys(db, region, error);
}

}  // namespace

bool RefreshNumberIndex(DBControl& db, const QString& region, QString* error) {
    // This first probe runs without a transaction, so a current index costs no write lock.
    if (!ReadState(db, region).AnythingToDo())
        return true;
    if (!db.doTransaction())
        return Fail(error, db.lastError());
    // Read again under the write lock: another process may have refreshed it.
    if (!Repair(db, ReadState(db, region), region, error)) {
        (void)db.doRollback();  // the error of the failed step is what the caller hears of
        return false;
    }
    if (!db.doCommit())
        return Fail(error, db.lastError());
    return true;
}

bool LookupNumber(DBControl& db, int profileId, const QString& number, const QString& region,
                  QList<NumberMatch>& matches, QString* error) {
    // Cleared first, so a failing call leaves no earlier matches behind.
    matches.clear();
    if (!RefreshNumberIndex(db, region, error))
        return false;
    // The key is made under the same region the refresh just used, so it is comparable with the
    // stored keys. A number without digits gives an empty key and an empty, successful result.
    const QString key = NormalizedNumber(number, region);
    if (key.isEmpty())
        return true;
    QSqlQuery select(*db.getDB());
    select.setForwardOnly(true);
    if (!select.prepare(QStringLiteral(
            "select c.contact_id, c.given_name, c.additional_name, c.family_name, n.number "
            "from ContactNumberIndex i join Contacts c on c.contact_id = i.contact_id "
            "join ContactNumbers n on n.number_id = i.number_id "
            "where i.normalized = ? and c.profile_id = ? and c.is_deleted = 0 "
            "order by c.contact_id, i.number_id")))
        return Fail(error, select.lastError().text());
    select.bindValue(0, key);
    select.bindValue(1, profileId);
    if (!select.exec())
        return Fail(error, select.lastError().text());
    while (select.next()) {
        // Empty name parts are skipped, so given "Anna", additional "" and family "Berg" give
        // "Anna Berg" without a double space.
        QStringList parts;
        for (int column = 1; column <= 3; ++column) {
            const QString part = select.value(column).toString();
            if (!part.isEmpty())
                parts.append(part);
        }
        matches.append(
            {select.value(0).toInt(), parts.join(QChar(u' ')), select.value(4).toString()});
    }
    return true;
}

bool LookupNumber(int profileId, const QString& number, const QString& region,
                  QList<NumberMatch>& matches, QString* error) {
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    if (db == nullptr || !db->isOpen())
        return Fail(error, manager.LastError());
    return LookupNumber(*db, profileId, number, region, matches, error);
}

}  // namespace lookup
