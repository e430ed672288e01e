/*
 * Provides a handful of Win32 calls on POSIX and Qt. Time-zone data is measured rather than looked
 * up: GetTimeZoneInformation samples localtime across the current year, binary-searches each
 * change of the daylight flag, and turns those changes into Windows day-in-month rules.
 * SystemTimeToTzSpecificLocalTime turns the rules back into moments through TransitionMoment to
 * convert UTC to local time. Failures are reported through a per-thread last error. The
 * application data folder comes from the XDG variables, and GUIDs come from Qt and are printed in
 * braced uppercase form.
 */
#include "platform/WinApi.h"

#include <QDir>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/PrivateFiles.h"

namespace {

// Each thread has its own value, so a failure on one thread does not overwrite another thread's
// error.
thread_local DWORD t_lastError = 0;

// Offset of local time from UTC, in seconds, and whether daylight time is in force.
struct LocalOffset {
    long seconds;
    bool daylight;
};

LocalOffset OffsetAt(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_gmtoff, local.tm_isdst > 0};
}

// First second at which the daylight flag differs from the one at `low`.
std::time_t FindTransition(std::time_t low, std::time_t high) {
    // Requires the flag at high to differ from the flag at low; low stays on the old flag and high
    // on the new one until they are one second apart.
    const bool start = OffsetAt(low).daylight;
    while (high - low > 1) {
        const std::time_t mid = low + (high - low) / 2;
        if (OffsetAt(mid).daylight == start) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return high;
}

// The day-in-month rule of the local wall-clock moment `utc + offset`.
SYSTEMTIME RuleFor(std::time_t utc, long offset) {
    const std::time_t wall = utc + offset;
    std::tm t{};
    gmtime_r(&wall, &t);
    SYSTEMTIME rule;
    rule.wMonth = static_cast<WORD>(t.tm_mon + 1);
    rule.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    const int days = ole_date::DaysInMonth(t.tm_year + 1900, t.tm_mon + 1);
    // wDay is the week of the month, and 5 means the last one: in a 31-day month, day 10 gives (10
    // - 1) / 7 + 1 = 2, and day 25 gives 5 because 25 + 7 > 31.
    rule.wDay = static_cast<WORD>(t.tm_mday + 7 > days ? 5 : (t.tm_mday - 1) / 7 + 1);
    rule.wHour = static_cast<WORD>(t.tm_hour);
    rule.wMinute = static_cast<WORD>(t.tm_min);
    rule.wSecond = static_cast<WORD>(t.tm_sec);
    return rule;
}

void CopyName(WCHAR* target, const char* name) {
    const CString text(name ? name : "");
    // Names are cut to 31 units and then terminated, so the target needs room for 32; a null name
    // gives an empty string.
    const int n = std::min(text.GetLength(), 31);
    for (int i = 0; i < n; ++i) target[i] = text.GetAt(i);
    target[n] = 0;
}

long long WholeSeconds(const COleDateTime& date) {
    return std::llround(ole_date::ToLinear(date.m_dt) * 86400.0);
}

std::time_t YearStartUtc(int year) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mday = 1;
    return timegm(&t);
}

}  // namespace

void SetLastError(DWORD error) {
    t_lastError = error;
}
DWORD GetLastError() {
    return t_lastError;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
    if (info == nullptr)
        return TIME_ZONE_ID_INVALID;
    *info = TIME_ZONE_INFORMATION();
    tzset();  // the host or a test may have changed TZ since the last call

    const std::time_t now = std::time(nullptr);
    std::tm nowLocal{};
    localtime_r(&now, &nowLocal);
    const int year = nowLocal.tm_year + 1900;
    // Scanning one extra day past each end of the UTC year covers the whole local year for any
    // offset under a day.
    const std::time_t begin = YearStartUtc(year) - 86400;
    const std::time_t end = YearStartUtc(year + 1) + 86400;

    // Walk the year a week at a time (no daylight period is shorter); refine each
    // change of the daylight flag to the second.
    constexpr std::time_t kStep = 7 * 86400;
    // Each later standard-time sample overwrites this value, so the last one seen in the scan
    // wins.
    long standardOffset = OffsetAt(begin).seconds;
    long daylightOffset = standardOffset;
    bool haveStandard = !OffsetAt(begin).daylight;
    bool haveDaylight = false;
    std::time_t toDaylight = 0;
    std::time_t toStandard = 0;
    bool foundToDaylight = false;
    bool foundToStandard = false;
    for (std::time_t t = begin; t < end; t += kStep) {
        const LocalOffset here = OffsetAt(t);
        if (here.daylight) {
            daylightOffset = here.seconds;
            haveDaylight = true;
        } else if (!haveStandard) {
            standardOffset = here.seconds;
            haveStandard = true;
        } else {
            standardOffset = here.seconds;
        }
        const std::time_t next = std::min<std::time_t>(t + kStep, end);
        // A change of the flag between this sample and the next is located to the second; a change
        // that reverts within one step goes unseen.
        if (OffsetAt(next).daylight != here.daylight) {
            const std::time_t moment = FindTransition(t, next);
            std::tm local{};
            localtime_r(&moment, &local);
            // Changes falling in the margins outside the local year are skipped, and only the
            // first change in each direction is kept.
            if (local.tm_year + 1900 != year)
                continue;
            if (!here.daylight && !foundToDaylight) {
                toDaylight = moment;
                foundToDaylight = true;
            } else if (here.daylight && !foundToStandard) {
                toStandard = moment;
                foundToStandard = true;
            }
        }
    }

    // Windows biases are the minutes to add to local time to get UTC, hence the sign flip: an
    // offset of 3600 gives Bias -60.
    info->Bias = static_cast<LONG>(-standardOffset / 60);
    CopyName(info->StandardName, tzname[0]);
    CopyName(info->DaylightName, tzname[1]);
    // Without both changes, the rule fields stay zero from the reset above, but Bias and the names
    // are still filled in.
    if (!haveDaylight || !foundToDaylight || !foundToStandard)
        return TIME_ZONE_ID_UNKNOWN;

    info->DaylightBias = static_cast<LONG>(-(daylightOffset - standardOffset) / 60);
    info->StandardBias = 0;
    info->DaylightDate = RuleFor(toDaylight, standardOffset);  // wall clock before the change
    info->StandardDate = RuleFor(toStandard, daylightOffset);
    return nowLocal.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

bool TransitionMoment(const SYSTEMTIME& rule, int year, COleDateTime& moment) {
    if (rule.wDay < 1 || rule.wDay > 5 || rule.wDayOfWeek > 6 || rule.wMonth < 1 ||
        rule.wMonth > 12) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const long first = ole_date::DaysFromCivil(year, rule.wMonth, 1);
    const int firstWeekday = static_cast<int>(((first % 7) + 7 + 6) % 7);  // 0 = Sunday
    // This takes the first matching weekday and adds whole weeks, and a week 5 that overruns the
    // month falls back a week to the last one. For March 2024, whose 1st is a Friday, the second
    // Sunday is 3 + 7 = 10, and week 5 is 3 + 28 = 31.
    int day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + (rule.wDay - 1) * 7;
    if (day > ole_date::DaysInMonth(year, rule.wMonth))
        day -= 7;
    moment = COleDateTime(year, rule.wMonth, day, rule.wHour, rule.wMinute, rule.wSecond);
    // An out-of-range year or rule time fails here without setting the last error.
    return moment.GetStatus() == COleDateTime::valid;
}

bool SystemTimeFromOleDate(const COleDateTime& date, SYSTEMTIME& time) {
    if (date.GetStatus() != COleDateTime::valid || date.GetYear() < 0)
        return false;
    time.wYear = static_cast<WORD>(date.GetYear());
    time.wMonth = static_cast<WORD>(date.GetMonth());
    time.wDay = static_cast<WORD>(date.GetDay());
    time.wDayOfWeek = static_cast<WORD>(date.GetDayOfWeek() - 1);
    time.wHour = static_cast<WORD>(date.GetHour());
    time.wMinute = static_cast<WORD>(date.GetMinute());
    time.wSecond = static_cast<WORD>(date.GetSecond());
    time.wMilliseconds = 0;
    return true;
}

COleDateTime OleDateFromSystemTime(const SYSTEMTIME& time) {
    return COleDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local) {
    if (utc == nullptr || local == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TIME_ZONE_INFORMATION current;
    if (zone == nullptr) {
        GetTimeZoneInformation(&current);
        zone = &current;
    }
    const COleDateTime utcTime = OleDateFromSystemTime(*utc);
    if (utcTime.GetStatus() != COleDateTime::valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long bias = zone->Bias;
    if (zone->StandardDate.wMonth != 0 && zone->DaylightDate.wMonth != 0) {
        COleDateTime daylightStart;
        COleDateTime standardStart;
        if (!TransitionMoment(zone->DaylightDate, utc->wYear, daylightStart) ||
            !TransitionMoment(zone->StandardDate, utc->wYear, standardStart)) {
            return FALSE;
        }
        // The rules are in local wall-clock time; move them to UTC and compare in
        // whole seconds, free of rounding in the day fractions.
        const long long utcSeconds = WholeSeconds(utcTime);
        // DaylightDate is in standard wall-clock time, so adding Bias + StandardBias minutes gives
        // UTC; StandardDate is in daylight time, so it uses DaylightBias. With Bias -60 and
        // StandardBias 0, 02:00 local becomes 01:00 UTC.
        const long long daylightStartUtc =
            WholeSeconds(daylightStart) + 60LL * (zone->Bias + zone->StandardBias);
        const long long standardStartUtc =
            WholeSeconds(standardStart) + 60LL * (zone->Bias + zone->DaylightBias);
        // When daylight time ends earlier in the calendar year than it starts, daylight time lies
        // outside the interval instead of inside it.
        const bool inDaylight =
            daylightStartUtc <= standardStartUtc
                ? (utcSeconds >= daylightStartUtc && utcSeconds < standardStartUtc)
                : (utcSeconds >= daylightStartUtc || utcSeconds < standardStartUtc);
        bias += inDaylight ? zone->DaylightBias : zone->StandardBias;
    }
    // Bias is in minutes and local time is UTC minus bias, so a bias of -120 turns 10:00 UTC into
    // 12:00.
    const COleDateTime localTime = utcTime - COleDateTimeSpan(bias / 1440.0);
    if (!SystemTimeFromOleDate(localTime, *local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL SHGetSpecialFolderPathW(CWnd*, LPWSTR path, int folder, BOOL create) {
    if (path == nullptr)
        return FALSE;
    path[0] = 0;
    if (folder != CSIDL_LOCAL_APPDATA)
        return FALSE;
    // A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules say:
    // the store must not move with the current directory.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/'))) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return FALSE;
        base = home + QStringLiteral("/.local/share");
    }
    // The path and its terminator are written into the caller's buffer, which must therefore hold
    // 1024 units.
    if (base.size() >= 1024)
        return FALSE;
    // Missing folders are created with mode 0700; TRUE is returned whether or not they could be
    // made.
    if (create)
        private_files::MakeFolders(base);
    const std::u16string text = base.toStdU16String();
    std::memcpy(path, text.data(), text.size() * sizeof(char16_t));
    path[text.size()] = 0;
    return TRUE;
}

HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr)
        return -1;
    const QUuid uuid = QUuid::createUuid();
    guid->Data1 = uuid.data1;
    guid->Data2 = uuid.data2;
    guid->Data3 = uuid.data3;
    std::memcpy(guid->Data4, uuid.data4, sizeof guid->Data4);
    return S_OK;
}

int StringFromGUID2(const GUID& guid, LPWSTR buffer, int size) {
    // Needs 38 characters plus a terminator: two braces, 32 uppercase hex digits and four hyphens.
    if (buffer == nullptr || size < 39)
        return 0;
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    // Index 38 copies the null that snprintf wrote, and the returned count includes it.
    for (int i = 0; i < 39; ++i) buffer[i] = static_cast<char16_t>(text[i]);
    return 39;
}
