// Shared utilities: UTC/local time conversion under the machine's present
// time-zone rules, e-mail and phone-number validation as the phone accepts
// them, the application-data and caller-id folders, and object identifiers.
#pragma once

#include "platform/Afx.h"

ZPDATAMGR_EXPORT COleDateTime Utc2Local(COleDateTime utc);
ZPDATAMGR_EXPORT COleDateTime Local2Utc(COleDateTime local);
ZPDATAMGR_EXPORT bool IsValidEmailString(CString text);
ZPDATAMGR_EXPORT bool IsValidPhoneNumber(CString text);
ZPDATAMGR_EXPORT CString GetValidPhoneNumber(CString text);
// The local application-data folder followed by "/" ("/" alone when unknown).
ZPDATAMGR_EXPORT void GetAppDataDir(CString& folder);
// "<app data>/Norvane/Quillbox/CallerId", neither checked nor created.
ZPDATAMGR_EXPORT CString GetCallerIdPath();
// A new identifier: 36 upper-case hexadecimal digits and hyphens; empty on failure.
ZPDATAMGR_EXPORT CString NewObjUid();
// The current local time in whole seconds, converted to UTC: the stamp the
// saves put on records whose own time is not valid.
ZPDATAMGR_EXPORT COleDateTime CurrentUtcTime();

// The stamp a statement writes for a record's time: the time itself when it is
// valid, otherwise the current UTC time, taken once per statement and only when
// a stamp needs it (reading the time-zone rules is not free).
class ZPDATAMGR_EXPORT StatementClock {
public:
    COleDateTime Stamp(const COleDateTime& time);

private:
    bool m_taken = false;
    COleDateTime m_now;
};
