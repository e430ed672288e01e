// The Windows calls the library needs, written for Linux from what the library
// expects of them: time-zone rules in the Windows form, the local
// application-data folder, GUIDs and the thread's last error.
#pragma once

#include <cstdint>

#include "platform/Export.h"
#include "platform/AfxCore.h"
#include "platform/OleDateTime.h"
#include "platform/WinTypes.h"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// Biases in minutes, UTC = local time + bias. StandardDate and DaylightDate are
// transition rules in the day-in-month form: the wDay-th (5 = last) wDayOfWeek
// of wMonth at wHour:wMinute local time; wMonth 0 means no daylight time.
struct TIME_ZONE_INFORMATION {
    LONG Bias = 0;
    WCHAR StandardName[32] = {};
    SYSTEMTIME StandardDate;
    LONG StandardBias = 0;
    WCHAR DaylightName[32] = {};
    SYSTEMTIME DaylightDate;
    LONG DaylightBias = 0;
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// The present rules of the process's time zone (TZ, else the system zone), read
// afresh at each call and expressed in the Windows form.
ZPDATAMGR_EXPORT DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);
// Converts a UTC time to local time under `zone` (null: the current zone).
ZPDATAMGR_EXPORT BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone,
                                                      const SYSTEMTIME* utc, SYSTEMTIME* local);
// The moment a day-in-month rule names in `year`, as a local date-time. Fails
// with ERROR_INVALID_PARAMETER for a malformed rule (wDay outside 1-5,
// wDayOfWeek above 6, wMonth outside 1-12).
ZPDATAMGR_EXPORT bool TransitionMoment(const SYSTEMTIME& rule, int year, COleDateTime& moment);

ZPDATAMGR_EXPORT bool SystemTimeFromOleDate(const COleDateTime& date, SYSTEMTIME& time);
ZPDATAMGR_EXPORT COleDateTime OleDateFromSystemTime(const SYSTEMTIME& time);

ZPDATAMGR_EXPORT void SetLastError(DWORD error);
ZPDATAMGR_EXPORT DWORD GetLastError();

// Shell folder of the per-user local (non-roaming) application data.
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;

// Writes the folder into `path` (a buffer of at least 1024 units), without a
// trailing separator. The local application-data folder is $XDG_DATA_HOME, or
// $HOME/.local/share when that is unset or empty; read afresh at each call.
ZPDATAMGR_EXPORT BOOL SHGetSpecialFolderPathW(CWnd* owner, LPWSTR path, int folder, BOOL create);

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
};
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;

// A random (version 4) GUID.
ZPDATAMGR_EXPORT HRESULT CoCreateGuid(GUID* guid);
// Registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with its terminator;
// returns the number of units written, 0 when the buffer is too small.
ZPDATAMGR_EXPORT int StringFromGUID2(const GUID& guid, LPWSTR buffer, int size);
