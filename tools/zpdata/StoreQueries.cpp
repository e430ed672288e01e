/*
 * Runs raw SQL through DBControl for questions the record interface cannot answer. Every function
 * goes through Query, which turns a failed statement into a Failure naming the store path and its
 * error. Table and column names are quoted with Identifier, while profile ids and record ids are
 * inserted as decimal numbers.
 */
#include "StoreQueries.h"

#include <QStringList>

#include "Cli.h"

namespace zpdata {

Rows Query(DBControl& db, const QString& sql) {
    Rows rows;
    if (!db.execQuery(sql, rows))
        throw Failure(
            QStringLiteral("reading the store %1 failed: %2").arg(db.path(), db.lastError()));
    return rows;
}

// Any embedded double quote is doubled and the whole name is wrapped in quotes, so a"b becomes
// "a""b".
QString Identifier(const QString& name) {
    return QStringLiteral("\"%1\"").arg(
        QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

// Ids missing from the returned hash are not held by that profile; a nonzero is_deleted maps to
// true.
QHash<int, bool> ProfileRecords(DBControl& db, const QString& table, const QString& idColumn,
                                int profile, const QList<int>& ids) {
    QStringList idTexts;
    for (int id : ids) idTexts << QString::number(id);
    QHash<int, bool> found;
    const Rows rows = Query(
        db, QStringLiteral("select %1, is_deleted from %2 where profile_id = %3 and %1 in (%4)")
                .arg(Identifier(idColumn), Identifier(table))
                .arg(profile)
                .arg(idTexts.join(QLatin1Char(','))));
    for (const auto& row : rows) found.insert(row.value(0).toInt(), row.value(1).toInt() != 0);
    return found;
}

QSet<QString> ObjUids(DBControl& db, const QString& table, int profile) {
    QSet<QString> uids;
    const Rows rows = Query(db, QStringLiteral("select obj_uid from %1 where profile_id = %2 and "
                                               "obj_uid is not null and obj_uid <> ''")
                                    .arg(Identifier(table))
                                    .arg(profile));
    for (const auto& row : rows) uids.insert(row.value(0).toString());
    return uids;
}

// The join matches both the number id and its owning contact, so only a default that points at one
// of the contact's own numbers is returned.
QHash<int, QString> DefaultNumbers(DBControl& db, int profile) {
    QHash<int, QString> numbers;
    const Rows rows = Query(
        db, QStringLiteral("select c.contact_id, n.number from Contacts c join ContactNumbers n on "
                           "n.number_id = c.default_number_id and n.contact_id = c.contact_id "
                           "where c.profile_id = %1")
                .arg(profile));
    for (const auto& row : rows) numbers.insert(row.value(0).toInt(), row.value(1).toString());
    return numbers;
}

QStringList TableNames(DBControl& db) {
    QStringList names;
    for (const auto& row :
         Query(db, QStringLiteral("select name from sqlite_master where type = 'table'")))
        names << row.value(0).toString();
    return names;
}

QStringList ColumnNames(DBControl& db, const QString& table) {
    QStringList names;
    for (const auto& row :
         Query(db, QStringLiteral("pragma table_info(%1)").arg(Identifier(table))))
        names << row.value(1).toString();
    return names;
}

}  // namespace zpdata
