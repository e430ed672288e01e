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

QString Identifier(const QString& name) {
    return QStringLiteral("\"%1\"").arg(
        QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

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

}  // namespace zpdata
