/*
 * Reads every row of the backup history table into a collection, one entry per row, through a
 * manager opened for this call only. Integer columns are converted directly. The date column goes
 * through BackupDate, so a real, an integer or anything else each yields a valid date.
 */
#include "sync/SyncBackup.h"

#include <QList>
#include <QVariant>

#include <memory>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "storage/Statements.h"

namespace {
// backup_date as stored: a real as it stands, an integer as a whole day,
// anything else (NULL, text) 0.0. The result is always valid.
COleDateTime BackupDate(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
            return COleDateTime(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
            // An integer such as 45000 is taken as that day at midnight.
            return COleDateTime(static_cast<DATE>(value.toLongLong()));
        default:
            return COleDateTime(0.0);
    }
}
}  // namespace

long CSyncBackups::OpenFromDB() {
    PimsDBManager manager;
    const QList<QList<QVariant>> rows = statements::Rows(
        &manager, CString(u"select Source_profile_id,profile_id,backup_date,backup_contact,"
                          u"backup_calendar,backup_memo from SyncBackupHistory"));
    for (const QList<QVariant>& row : rows) {
        CSyncBackup* backup = AddNew();
        backup->Source_profile_id = row.value(0).toInt();
        backup->profile_id = row.value(1).toInt();
        backup->backup_date = BackupDate(row.value(2));
        backup->backup_contact = row.value(3).toInt();
        backup->backup_calendar = row.value(4).toInt();
        backup->backup_memo = row.value(5).toInt();
    }
    // The count is of rows read; on failure it is 0 and nothing is added.
    return static_cast<long>(rows.size());
}
