/*
 * Keeps the sync's bookkeeping in DavCollections and DavItems through QSqlQuery objects on the
 * DBControl connection. Find and All read collection rows with RowOf, Items reads item rows, Bind
 * creates or repoints the row for a profile and kind, Store writes item changes and Finish records
 * a completed sync. Every method returns false through Fail, which keeps the text for LastError.
 * Writes of more than one statement run between doTransaction and doCommit, and a failed statement
 * rolls the whole write back.
 */
#include "dav/Mapping.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "rovurizadu/DBControl.h"

namespace dav {

namespace {

// A prepared statement on the store's connection with its values bound in order.
bool Exec(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    // Values bind by position, so the list must match the placeholders in count and order; a
    // failed prepare or exec leaves its text in query.lastError().
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    return query.exec();
}

// Columns are read by position, so every select feeding this must list kCollectionColumns in that
// order. A null last_sync reads as an empty string and gives an invalid QDateTime, which marks a
// collection never fully synced.
CollectionRow RowOf(const QSqlQuery& q) {
    CollectionRow row;
    row.id = q.value(0).toInt();
    row.profileId = q.value(1).toInt();
    row.kind = static_cast<Kind>(q.value(2).toInt());
    row.url = q.value(3).toString();
    row.syncToken = q.value(4).toString();
    row.lastSync = QDateTime::fromString(q.value(5).toString(), Qt::ISODate);
    return row;
}

// The order here is the order RowOf reads: index 0 is collection_id, index 5 is last_sync.
const QString kCollectionColumns =
    QStringLiteral("collection_id, profile_id, kind, url, sync_token, last_sync");

}  // namespace

// Returns false so that callers can write return Fail(...) in one step.
bool Mapping::Fail(const QString& error) {
    m_error = error;
    return false;
}

bool Mapping::Find(int profileId, Kind kind, CollectionRow& row) {
    // The reset makes a missing row come back as success with id -1, which callers use to mean not
    // found.
    row = CollectionRow();
    QSqlQuery q(*m_db.getDB());
    if (!Exec(q,
              QStringLiteral("select %1 from DavCollections where profile_id = ? and kind = ?")
                  .arg(kCollectionColumns),
              {profileId, static_cast<int>(kind)}))
        return Fail(q.lastError().text());
    // Only the first row read is used.
    if (q.next())
        row = RowOf(q);
    return true;
}

bool Mapping::Bind(int profileId, Kind kind, const QString& url, CollectionRow& row) {
    if (!Find(profileId, kind, row))
        return false;
    // Same collection already bound: nothing is written and no transaction is opened.
    if (row.id >= 0 && row.url == url)
        return true;
    if (!m_db.doTransaction())
        return Fail(m_db.lastError());
    QSqlQuery q(*m_db.getDB());
    bool ok;
    // Repointing deletes the old collection's items and clears token and last_sync, so the next
    // sync starts without a token.
    if (row.id >= 0) {
        ok = Exec(q, QStringLiteral("delete from DavItems where collection_id = ?"), {row.id}) &&
             Exec(q,
                  QStringLiteral("update DavCollections set url = ?, sync_token = null, "
                                 "last_sync = null where collection_id = ?"),
                  {url, row.id});
    } else {
        // The new id is not read here; the closing Find fetches it.
        ok = Exec(
            q,
            QStringLiteral("insert into DavCollections (profile_id, kind, url) values (?, ?, ?)"),
            {profileId, static_cast<int>(kind), url});
    }
    if (!ok) {
        const QString error = q.lastError().text();
        (void)m_db.doRollback();  // the error of the statement is what the caller hears of
        return Fail(error);
    }
    if (!m_db.doCommit())
        return Fail(m_db.lastError());
    // Rereading fills row with the stored values, including a freshly inserted id.
    return Find(profileId, kind, row);
}

bool Mapping::Items(int collectionId, std::vector<MappedItem>& items) {
    items.clear();
    QSqlQuery q(*m_db.getDB());
    q.setForwardOnly(true);
    if (!Exec(q,
              QStringLiteral("select path, etag, record_id, uid, local_digest from DavItems "
                             "where collection_id = ?"),
              {collectionId}))
        return Fail(q.lastError().text());
    while (q.next()) {
        items.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                         q.value(3).toString(), q.value(4).toString().toLatin1()});
    }
    return true;
}

bool Mapping::Store(int collectionId, const std::vector<MappedItem>& put,
                    const std::vector<QString>& removed) {
    // Nothing to write returns true without opening a transaction.
    if (put.empty() && removed.empty())
        return true;
    if (!m_db.doTransaction())
        return Fail(m_db.lastError());
    QSqlQuery insert(*m_db.getDB());
    QSqlQuery remove(*m_db.getDB());
    // Both statements are prepared once and rebound for each item.
    bool ok =
        insert.prepare(QStringLiteral(
            "insert or replace into DavItems (collection_id, path, etag, record_id, uid, "
            "local_digest) values (?, ?, ?, ?, ?, ?)")) &&
        remove.prepare(QStringLiteral("delete from DavItems where collection_id = ? and path = ?"));
    // Removals run before writes, so a path that is both in removed and in put ends up stored with
    // put's values.
    for (std::size_t i = 0; ok && i < removed.size(); ++i) {
        remove.bindValue(0, collectionId);
        remove.bindValue(1, removed[i]);
        ok = remove.exec();
    }
    for (std::size_t i = 0; ok && i < put.size(); ++i) {
        const MappedItem& item = put[i];
        insert.bindValue(0, collectionId);
        insert.bindValue(1, item.path);
        insert.bindValue(2, item.etag);
        insert.bindValue(3, item.recordId);
        insert.bindValue(4, item.uid);
        insert.bindValue(5, QString::fromLatin1(item.digest));
        ok = insert.exec();
    }
    if (!ok) {
        // The loops stop at the first failure, so the insert's error is used if it has one and the
        // remove's otherwise.
        const QString error =
            insert.lastError().isValid() ? insert.lastError().text() : remove.lastError().text();
        (void)m_db.doRollback();  // the statement's error is what the caller hears of
        return Fail(error);
    }
    if (!m_db.doCommit())
        return Fail(m_db.lastError());
    return true;
}

// A single statement with no transaction. An empty token is stored as null, and the time as UTC
// ISO text: 10:00 at UTC+2 is stored as 08:00 with a Z suffix, which RowOf reads back with
// Qt::ISODate.
bool Mapping::Finish(int collectionId, const QString& syncToken, const QDateTime& when) {
    QSqlQuery q(*m_db.getDB());
    if (!Exec(q,
              QStringLiteral("update DavCollections set sync_token = ?, last_sync = ? where "
                             "collection_id = ?"),
              {syncToken.isEmpty() ? QVariant() : QVariant(syncToken),
               when.toUTC().toString(Qt::ISODate), collectionId}))
        return Fail(q.lastError().text());
    return true;
}

// The rows come out sorted by profile and then kind; a failure leaves rows empty.
bool Mapping::All(std::vector<CollectionRow>& rows) {
    rows.clear();
    QSqlQuery q(*m_db.getDB());
    if (!Exec(q,
              QStringLiteral("select %1 from DavCollections order by profile_id, kind")
                  .arg(kCollectionColumns),
              {}))
        return Fail(q.lastError().text());
    while (q.next()) rows.push_back(RowOf(q));
    return true;
}

}  // namespace dav
