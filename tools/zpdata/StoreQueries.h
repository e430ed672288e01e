// Statements the tool runs itself, through the library's database component,
// where the record interface has no answer: which of some ids a profile holds,
// the default numbers of its contacts, the obj_uids it holds, what tables and
// columns a file has.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <ZPDataMgr.h>

namespace zpdata {

using Rows = QList<QList<QVariant>>;

// The rows of a statement; Failure naming the store's error when it fails.
Rows Query(DBControl& db, const QString& sql);

// The ids among `ids` that `table` (keyed by `idColumn`) holds for `profile`,
// each with whether it is in the trash.
QHash<int, bool> ProfileRecords(DBControl& db, const QString& table, const QString& idColumn,
                                int profile, const QList<int>& ids);
// The non-empty obj_uid values `table` holds for `profile`.
QSet<QString> ObjUids(DBControl& db, const QString& table, int profile);
// Contact id to the text of its default number, for the contacts of `profile`
// that have one.
QHash<int, QString> DefaultNumbers(DBControl& db, int profile);

// The tables of a store file (names as the file spells them) and the columns of one.
QStringList TableNames(DBControl& db);
QStringList ColumnNames(DBControl& db, const QString& table);

// A name quoted as an SQL identifier.
QString Identifier(const QString& name);

}  // namespace zpdata
