/*
 * Converts times between UTC and local time under the machine's present zone rules, checks e-mail
 * addresses and phone numbers unit by unit, builds the application-data and caller-id paths, and
 * makes new identifiers. Local2Utc works out daylight time itself from the zone's transition rules
 * for the year of the time given. StatementClock reads CurrentUtcTime at most once, so every stamp
 * of one statement is the same instant.
 */
#include "model/Utilities.h"

#include <QChar>

// An invalid time comes back unchanged, and so does the input when either conversion call fails.
COleDateTime Utc2Local(COleDateTime utc) {
    if (utc.GetStatus() != COleDateTime::valid)
        return utc;
    SYSTEMTIME utcTime;
    SYSTEMTIME localTime;
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    if (!SystemTimeFromOleDate(utc, utcTime) ||
        !SystemTimeToTzSpecificLocalTime(&zone, &utcTime, &localTime)) {
        return utc;
    }
    return OleDateFromSystemTime(localTime);
}

COleDateTime Local2Utc(COleDateTime local) {
    if (local.GetStatus() != COleDateTime::valid)
        return local;
    // Whole seconds, as the framework's SYSTEMTIME round trip gives them: a time
    // read back from the store (15 significant digits) may lie a hair before
    // the second it names, and must not fall on the other side of a change.
    local = COleDateTime(local.GetYear(), local.GetMonth(), local.GetDay(), local.GetHour(),
                         local.GetMinute(), local.GetSecond());
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    long bias = zone.Bias;
    if (zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0) {
        COleDateTime daylightStart;
        COleDateTime standardStart;
        const int year = local.GetYear();
        // A malformed rule yields no transition: the zone is then treated as one
        // without daylight time and the plain Bias applies.
        if (TransitionMoment(zone.DaylightDate, year, daylightStart) &&
            TransitionMoment(zone.StandardDate, year, standardStart)) {
            // Northern zones start daylight time before standard time in the year, so daylight
            // lies between the two; southern zones wrap the year's end: with daylight from October
            // and standard from April, a January time is in daylight.
            const bool inDaylight = daylightStart <= standardStart
                                        ? (local >= daylightStart && local < standardStart)
                                        : (local >= daylightStart || local < standardStart);
            bias += inDaylight ? zone.DaylightBias : zone.StandardBias;
        }
    }
    // Bias is in minutes with UTC = local + bias, so bias/1440 days is the shift: Bias -60 plus
    // DaylightBias -60 in summer gives -120, two hours earlier.
    COleDateTime shifted = local + COleDateTimeSpan(bias / 1440.0);
    // Rebuilt from its fields so the result holds whole seconds again.
    return COleDateTime(shifted.GetYear(), shifted.GetMonth(), shifted.GetDay(), shifted.GetHour(),
                        shifted.GetMinute(), shifted.GetSecond());
}

namespace {
bool IsAlnum(WCHAR ch) {
    return QChar::isLetterOrNumber(ch);
}
}  // namespace

bool IsValidEmailString(CString text) {
    if (text.IsEmpty())
        return true;
    const int at = text.Find(u'@');
    if (at <= 0)
        return false;
    const CString local = text.Left(at);
    const CString domain = text.Mid(at + 1);
    if (domain.IsEmpty())
        return false;
    if (domain.Find(u'.') <= 0)
        return false;
    for (const CString* part : {&local, &domain}) {
        if (part->GetAt(0) == u'.' || part->GetAt(part->GetLength() - 1) == u'.')
            return false;
    }
    if (text.Find(u"..") >= 0)
        return false;
    // Letters and digits are QChar's, so letters outside ASCII pass; the local part also allows
    // '.', '-' and '_', the domain only '.' and '-'.
    for (int i = 0; i < local.GetLength(); ++i) {
        const WCHAR ch = local.GetAt(i);
        if (!IsAlnum(ch) && ch != u'.' && ch != u'-' && ch != u'_')
            return false;
    }
    for (int i = 0; i < domain.GetLength(); ++i) {
        const WCHAR ch = domain.GetAt(i);
        if (!IsAlnum(ch) && ch != u'.' && ch != u'-')
            return false;
    }
    return true;
}

namespace {
constexpr char16_t kPhoneCharacters[] = u"0123456789PW#*+";

bool IsPhoneCharacter(WCHAR upper) {
    for (const char16_t* p = kPhoneCharacters; *p; ++p) {
        if (*p == upper)
            return true;
    }
    return false;
}

WCHAR ToUpper(WCHAR ch) {
    return QChar::toUpper(ch);
}
}  // namespace

// Case is ignored, so "555p1" passes.
bool IsValidPhoneNumber(CString text) {
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsPhoneCharacter(ToUpper(text.GetAt(i))))
            return false;
    }
    return true;
}

// Drops every other unit and upper-cases the rest: "(555) 12-p3" gives "55512P3".
CString GetValidPhoneNumber(CString text) {
    if (text.IsEmpty())
        return text;
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR upper = ToUpper(text.GetAt(i));
        if (IsPhoneCharacter(upper))
            result += upper;
    }
    return result;
}

void GetAppDataDir(CString& folder) {
    WCHAR buffer[1024] = {};
    SHGetSpecialFolderPathW(AfxGetMainWnd(), buffer, CSIDL_LOCAL_APPDATA, FALSE);
    folder = CString(buffer) + u"/";
}

CString GetCallerIdPath() {
    CString folder;
    GetAppDataDir(folder);
    CString path;
    path.Format(u"%sNorvane/Quillbox/CallerId", static_cast<LPCWSTR>(folder));
    return path;
}

CString NewObjUid() {
    GUID guid;
    if (CoCreateGuid(&guid) != S_OK)
        return CString();
    // 38 units of the braced form plus the terminator; removing both braces leaves 36.
    WCHAR buffer[39] = {};
    if (StringFromGUID2(guid, buffer, 39) == 0)
        return CString();
    CString text(buffer);
    text.Remove(u'{');
    text.Remove(u'}');
    return text;
}

COleDateTime CurrentUtcTime() {
    return Local2Utc(COleDateTime::GetCurrentTime());
}

// The first invalid time reads the clock; later ones reuse that instant, and valid times never
// read it.
COleDateTime StatementClock::Stamp(const COleDateTime& time) {
    if (time.GetStatus() == COleDateTime::valid)
        return time;
    if (!m_taken) {
        m_now = CurrentUtcTime();
        m_taken = true;
    }
    return m_now;
}
