// Statements the tool runs itself, through the library's database component,
// where the record interface has no answer: which of some ids a profile holds,
// the default numbers of its contacts.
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
// Contact id to the text of its default number, for the contacts of `profile`
// that have one.
QHash<int, QString> DefaultNumbers(DBControl& db, int profile);

// A name quoted as an SQL identifier.
QString Identifier(const QString& name);

}  // namespace zpdata
