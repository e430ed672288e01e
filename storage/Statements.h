// The few ways the record stores run a statement, and the clauses their
// selects share, written once for every family.
#pragma once

#include <QList>
#include <QVariant>

#include "platform/AfxString.h"
#include "platform/Export.h"

class PimsDBManager;

namespace statements {

// Runs a statement on the manager's store; false when it failed.
ZPDATAMGR_EXPORT bool Run(PimsDBManager* manager, const CString& sql);
// Runs an insert; the new row's id, or -1 when it failed.
ZPDATAMGR_EXPORT int Insert(PimsDBManager* manager, const CString& sql);
// The rows of a select; none when it failed.
ZPDATAMGR_EXPORT QList<QList<QVariant>> Rows(PimsDBManager* manager, const CString& sql);

// `select` restricted to rows not in the trash.
ZPDATAMGR_EXPORT CString LiveOnly(const CString& select);
// `select` restricted to rows created or changed after `lastSync`; a last
// sync of 0.0 means none yet, and `select` comes back as it is.
ZPDATAMGR_EXPORT CString ChangedSince(const CString& select, double lastSync);

}  // namespace statements
