/*
 * Checks the model's utility functions: e-mail and phone-number checks, new object identifiers,
 * the application data folder, local-to-UTC conversion, Windows-style time-zone rules, statement
 * time stamps and the ownership of manager slots. Tests that touch TZ do it through
 * ScopedTimeZone, which calls tzset() so localtime_r follows the new zone and restores the
 * previous setting on scope exit; the folder test restores XDG_DATA_HOME and HOME by hand. The C
 * library serves as the reference: each conversion test computes the expected moment with
 * gmtime_r, localtime_r and timegm and compares Local2Utc and Utc2Local with it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <cstdlib>
#include <string>
#include <ctime>

#include "model/Collection.h"
#include "model/Utilities.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

// The table expects the empty text to pass. It rejects '+', '_' in the domain, a domain without a
// dot, doubled dots and dots at either end of either part; letters outside ASCII pass on both
// sides of '@'.
TEST(UtilitiesTest, EmailAddressesAreCheckedAsThePhoneAcceptsThem) {
    struct Case {
        const char16_t* text;
        bool valid;
    };
    const Case cases[] = {
        {u"", true},
        {u"ann@example.com", true},
        {u"first.last-x_y@mail.example.org", true},
        {u"ann_b@example.com", true},
        {u"jürgen@exämple.de", true},
        {u"@example.com", false},
        {u"ann.example.com", false},
        {u"ann@", false},
        {u"ann@.example.com", false},
        {u"ann@examplecom", false},
        {u"ann@example..com", false},
        {u"ann..b@example.com", false},
        {u".ann@example.com", false},
        {u"ann.@example.com", false},
        {u"ann@example.com.", false},
        {u"ann@ex_ample.com", false},
        {u"ann@b@example.com", false},
        {u"ann b@example.com", false},
        {u"ann+tag@example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmailString(c.text), c.valid) << CString(c.text).ToUtf8();
}

// IsValidPhoneNumber accepts only digits, '+', 'p', 'w', '#' and '*', so a space, a letter or the
// empty text fails. GetValidPhoneNumber drops every other character and upper-cases p and w:
// "0123p4w5 ext" loses " ext" and becomes "0123P4W5".
TEST(UtilitiesTest, PhoneNumbersKeepOnlyDialableCharacters) {
    EXPECT_FALSE(IsValidPhoneNumber(u""));
    EXPECT_TRUE(IsValidPhoneNumber(u"+4930123p45w6#*"));
    EXPECT_FALSE(IsValidPhoneNumber(u"030 123"));
    EXPECT_FALSE(IsValidPhoneNumber(u"12a"));
    EXPECT_EQ(GetValidPhoneNumber(u""), u"");
    EXPECT_EQ(GetValidPhoneNumber(u"+49 (30) 123-456"), u"+4930123456");
    EXPECT_EQ(GetValidPhoneNumber(u"0123p4w5 ext"), u"0123P4W5");
    EXPECT_EQ(GetValidPhoneNumber(u"abc"), u"");
}

// The pattern demands upper-case hex, version digit 4 and a variant digit of 8, 9, A or B. All 200
// identifiers must differ, so the set ends with 200 entries.
TEST(UtilitiesTest, ObjectIdentifiersAreUpperCaseVersion4Uuids) {
    const QRegularExpression form(
        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString uid = NewObjUid().ToQString();
        EXPECT_TRUE(form.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(UtilitiesTest, FoldersFollowTheApplicationDataFolder) {
    // The old value is saved here and written back at the end, together with HOME.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/data");
    CString folder;
    GetAppDataDir(folder);
    EXPECT_EQ(folder, u"/srv/data/");
    // The folder keeps its trailing slash, and the caller-id path lies below it.
    EXPECT_EQ(GetCallerIdPath(), u"/srv/data/Norvane/Quillbox/CallerId");
    // A relative XDG_DATA_HOME is ignored: the folder must not follow the
    // current directory.
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is pinned so the fallback, $HOME/.local/share/, has a known value.
    qputenv("HOME", "/home/ann");
    for (const char* relative : {"data", "./data", "../x"}) {
        qputenv("XDG_DATA_HOME", relative);
        GetAppDataDir(folder);
        EXPECT_EQ(folder.ToUtf8(), "/home/ann/.local/share/") << relative;
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_DATA_HOME", old);
}

// Sets TZ for one scope. The old value is copied into a string because a later setenv may
// overwrite the text getenv returned. tzset() after each change makes localtime_r read the new
// zone, and if TZ was unset before, the destructor unsets it again.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// tm counts years from 1900 and months from 0, so tm_year 126 and tm_mon 2 become March 2026.
COleDateTime FromTm(const std::tm& t) {
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Every hour of the current year, in zones of both hemispheres, with and without
// daylight time: the conversions agree with the C library's own, and Local2Utc
// undoes Utc2Local outside the skipped and the repeated hour.
TEST(UtilitiesTest, TimeZoneConversionsAgreeWithTheCLibraryHourByHour) {
    // Covers both hemispheres, zones with and without daylight time, an offset that is not a whole
    // hour (Kolkata), and a POSIX rule string that needs no zone database.
    const char* zones[] = {"America/New_York", "Europe/Berlin",          "Australia/Sydney",
                           "Asia/Kolkata",     "EST5EDT,M3.2.0,M11.1.0", "UTC",
                           "Pacific/Auckland", "America/Sao_Paulo"};
    // January 1 of the current UTC year at 00:00 UTC; jan1's other fields stay zero, so tm_mon is
    // January.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    gmtime_r(&now, &today);
    std::tm jan1{};
    jan1.tm_year = today.tm_year;
    jan1.tm_mday = 1;
    const std::time_t start = timegm(&jan1);
    for (const char* zone : zones) {
        ScopedTimeZone scoped(zone);
        int mismatches = 0;
        // 8760 hourly steps; in a leap year the last day is not reached.
        for (std::time_t t = start; t < start + 365 * 86400; t += 3600) {
            std::tm utc{};
            std::tm local{};
            gmtime_r(&t, &utc);
            localtime_r(&t, &local);
            const COleDateTime expectedLocal = FromTm(local);
            const COleDateTime gotLocal = Utc2Local(FromTm(utc));
            // Every mismatch counts toward the check at the end, but only the first three per zone
            // are reported.
            if (gotLocal.m_dt != expectedLocal.m_dt && ++mismatches <= 3) {
                ADD_FAILURE() << zone << " Utc2Local(" << FromTm(utc).Format().ToUtf8()
                              << ") = " << gotLocal.Format().ToUtf8() << ", expected "
                              << expectedLocal.Format().ToUtf8();
            }
            // The hour before and after a change is ambiguous or skipped.
            std::tm before{};
            std::tm after{};
            const std::time_t earlier = t - 3600;
            const std::time_t later = t + 3600;
            localtime_r(&earlier, &before);
            localtime_r(&later, &after);
            // When the previous or next hour carries a different daylight flag, the wall clock
            // near t may be skipped or repeated, so Local2Utc is not expected to undo Utc2Local
            // there.
            if (before.tm_isdst != local.tm_isdst || after.tm_isdst != local.tm_isdst)
                continue;
            const COleDateTime back = Local2Utc(expectedLocal);
            if (back.m_dt != FromTm(utc).m_dt && ++mismatches <= 3) {
                ADD_FAILURE() << zone << " Local2Utc(" << expectedLocal.Format().ToUtf8()
                              << ") = " << back.Format().ToUtf8() << ", expected "
                              << FromTm(utc).Format().ToUtf8();
            }
        }
        EXPECT_EQ(mismatches, 0) << zone;
    }
}

// The local wall-clock time `local` names: the UTC moment the C library maps to
// it, the daylight one where the hour is repeated (D <= local < S counts the
// repeated hour as daylight time); false for a time the clocks skip.
bool UtcForWallClock(const std::tm& local, std::time_t& utc) {
    // Reads the wall clock as if it were UTC to get a guess, then probes every minute from 16
    // hours before to 16 hours after. Each probe goes through localtime_r and must match year,
    // month, day, hour and minute; the seconds are taken from local. A daylight-time match returns
    // at once, otherwise the first match is kept, and no match means the clocks skip that time.
    // For New York's repeated 01:30 in November, both 05:30 and 06:30 UTC match, and 05:30, the
    // daylight one, is chosen.
    std::tm probe = local;
    const std::time_t guess = timegm(&probe);  // the wall clock read as UTC
    bool found = false;
    for (std::time_t t = guess - 16 * 3600; t <= guess + 16 * 3600; t += 60) {
        std::tm back{};
        localtime_r(&t, &back);
        if (back.tm_year == local.tm_year && back.tm_mon == local.tm_mon &&
            back.tm_mday == local.tm_mday && back.tm_hour == local.tm_hour &&
            back.tm_min == local.tm_min) {
            if (!found || back.tm_isdst > 0)
                utc = t + local.tm_sec;
            if (back.tm_isdst > 0)
                return true;
            found = true;
        }
    }
    return found;
}

// Every quarter of an hour from an hour before to an hour after each change of
// the clocks this year and next, north and south of the equator: Local2Utc
// gives the moment the C library gives (daylight time for the repeated hour,
// standard time from the moment daylight time ends), and Utc2Local undoes it.
TEST(UtilitiesTest, ConversionsAroundEveryChangeOfTheClocks) {
    // Zones on both sides of the equator plus a POSIX rule; each of them changes its clocks, which
    // the check at the end relies on.
    const char* zones[] = {"America/New_York", "EST5EDT,M3.2.0,M11.1.0", "Europe/Berlin",
                           "Australia/Sydney", "Pacific/Auckland",       "America/Santiago"};
    const std::time_t now = std::time(nullptr);
    for (const char* zone : zones) {
        ScopedTimeZone scoped(zone);
        int checked = 0;
        // Hourly steps over about 800 days centred on now, looking for hours that contain a change
        // of offset.
        for (std::time_t t = now - 400 * 86400; t < now + 400 * 86400; t += 3600) {
            std::tm a{};
            std::tm b{};
            const std::time_t next = t + 3600;
            localtime_r(&t, &a);
            localtime_r(&next, &b);
            // tm_gmtoff is the offset from UTC in seconds; equal offsets at t and t + 1h mean no
            // change lies between them.
            if (a.tm_gmtoff == b.tm_gmtoff)
                continue;
            // A change lies in (t, t + 1h]: walk the wall clock around it.
            std::tm wall{};
            // Rounds next down to the whole UTC hour at or before it, and wall is the local
            // reading there, e.g. 03:00 on New York's spring day when the change falls at 07:00
            // UTC.
            const std::time_t change = next - next % 3600;
            localtime_r(&change, &wall);
            std::tm start = wall;
            start.tm_hour -= 2;
            start.tm_isdst = 0;
            // The wall clock two hours before that reading, encoded as if it were UTC. Stepping
            // this key by 900 seconds walks the wall clock in quarters of an hour whatever the
            // zone, and timegm normalizes an hour pushed below zero.
            const std::time_t startKey = timegm(&start);
            // Seventeen wall-clock times, two hours either side of the reading; in New York's
            // spring, 02:00 to 02:45 have no match and are skipped.
            for (int quarter = 0; quarter <= 16; ++quarter) {
                const std::time_t key = startKey + quarter * 900;
                std::tm local{};
                gmtime_r(&key, &local);
                std::time_t utc = 0;
                if (!UtcForWallClock(local, utc))
                    continue;  // skipped by the clocks
                std::tm utcFields{};
                gmtime_r(&utc, &utcFields);
                const COleDateTime expected = FromTm(utcFields);
                // As built, and as read back from the store's 15 significant digits.
                const double exact = FromTm(local).m_dt;
                // The same value after a round trip through 15 significant digits, as the store
                // keeps it, so Local2Utc must give the same formatted result for a value that is
                // slightly off.
                const double stored = std::stod(QString::number(exact, 'g', 15).toStdString());
                for (const double value : {exact, stored}) {
                    EXPECT_EQ(Local2Utc(COleDateTime(value)).Format(), expected.Format())
                        << zone << ": Local2Utc(" << FromTm(local).Format().ToUtf8() << ") from "
                        << QString::number(value, 'g', 17).toStdString();
                }
                std::tm localBack{};
                localtime_r(&utc, &localBack);
                // Utc2Local of the chosen moment must give what localtime_r gives for it; for a
                // repeated hour that is the daylight reading.
                EXPECT_EQ(Utc2Local(expected).Format(), FromTm(localBack).Format())
                    << zone << ": Utc2Local(" << expected.Format().ToUtf8() << ")";
                ++checked;
            }
        }
        // About four changes fall in the window, each checking up to 17 quarters, so a zone whose
        // changes go undetected fails here.
        EXPECT_GT(checked, 40) << zone << " has changes of the clocks each year";
    }
}

// A host that changes TZ without calling tzset() gets stamps and conversions
// in the new zone from the first call on.
TEST(UtilitiesTest, TheCurrentTimeFollowsTzWithoutTzset) {
    // Pins UTC and calls both clocks once, so anything they keep about the zone is filled from UTC
    // before TZ changes without tzset().
    ScopedTimeZone scoped("UTC");
    (void)COleDateTime::GetCurrentTime();
    (void)CurrentUtcTime();
    const std::time_t before = std::time(nullptr);
    setenv("TZ", "Asia/Tokyo", 1);  // no tzset()
    const COleDateTime local = COleDateTime::GetCurrentTime();
    const COleDateTime utc = CurrentUtcTime();
    setenv("TZ", "America/Los_Angeles", 1);
    const COleDateTime pacificUtc = CurrentUtcTime();
    const std::time_t after = std::time(nullptr);
    std::tm utcBefore{};
    std::tm utcAfter{};
    gmtime_r(&before, &utcBefore);
    gmtime_r(&after, &utcAfter);
    // The bounds are the seconds read around the calls, widened by one second, 1/86400 of a day,
    // on each side because time() gives whole seconds.
    const double lowUtc = FromTm(utcBefore).m_dt - 1.0 / 86400;
    const double highUtc = FromTm(utcAfter).m_dt + 1.0 / 86400;
    // Local minus UTC must be 9 hours, which shows the local clock followed Tokyo.
    EXPECT_NEAR((local - utc).GetTotalHours(), 9.0, 1e-3) << "Tokyo is UTC+9";
    // Both UTC stamps, the one taken under Tokyo and the one under Los Angeles, must lie within
    // the bounds, so a change of zone moves neither.
    for (const COleDateTime& stamp : {utc, pacificUtc}) {
        EXPECT_GE(stamp.m_dt, lowUtc);
        EXPECT_LE(stamp.m_dt, highUtc);
    }
}

// Bias is in minutes with UTC = local + Bias, so EST is 300 and daylight time adds -60.
// DaylightDate reads month 3, occurrence 2, weekday 0 (Sunday), hour 2: the second Sunday of March
// at 02:00.
TEST(UtilitiesTest, DaylightRulesInTheWindowsForm) {
    {
        ScopedTimeZone scoped("EST5EDT,M3.2.0,M11.1.0");
        TIME_ZONE_INFORMATION zone;
        GetTimeZoneInformation(&zone);
        EXPECT_EQ(zone.Bias, 300);
        EXPECT_EQ(zone.DaylightBias, -60);
        EXPECT_EQ(zone.DaylightDate.wMonth, 3);
        EXPECT_EQ(zone.DaylightDate.wDay, 2);
        EXPECT_EQ(zone.DaylightDate.wDayOfWeek, 0);
        EXPECT_EQ(zone.DaylightDate.wHour, 2);
        EXPECT_EQ(zone.StandardDate.wMonth, 11);
        EXPECT_EQ(zone.StandardDate.wDay, 1);
        // First Sunday of March is standard time; the second Sunday after 02:00 is daylight.
        const int year = COleDateTime::GetCurrentTime().GetYear();
        COleDateTime secondSunday;
        // TransitionMoment turns that rule into this year's date; the first Sunday is seven days
        // earlier.
        ASSERT_TRUE(TransitionMoment(zone.DaylightDate, year, secondSunday));
        const COleDateTime firstSunday = secondSunday - COleDateTimeSpan(7, 0, 0, 0);
        // Twelve hours after the moment on the first Sunday it is still EST, so UTC lies 12 + 5 =
        // 17 hours after that moment; on the second Sunday it is EDT, giving 12 + 4 = 16.
        EXPECT_NEAR(
            (Local2Utc(firstSunday + COleDateTimeSpan(0, 12, 0, 0)) - firstSunday).GetTotalHours(),
            17.0, 1e-6);
        EXPECT_NEAR((Local2Utc(secondSunday + COleDateTimeSpan(0, 12, 0, 0)) - secondSunday)
                        .GetTotalHours(),
                    16.0, 1e-6);
    }
    {
        // Sydney is UTC+10, so its Bias is -600. Daylight time starts in a later month than it
        // ends, and at local noon in January the clock is 11 hours ahead of UTC.
        ScopedTimeZone scoped("Australia/Sydney");
        TIME_ZONE_INFORMATION zone;
        GetTimeZoneInformation(&zone);
        EXPECT_EQ(zone.Bias, -600);
        EXPECT_GT(zone.DaylightDate.wMonth, zone.StandardDate.wMonth);
        const int year = COleDateTime::GetCurrentTime().GetYear();
        const COleDateTime january(year, 1, 15, 12, 0, 0);
        EXPECT_NEAR((january - Local2Utc(january)).GetTotalHours(), 11.0, 1e-6)
            << "January is daylight time in the south";
    }
    {
        // Kolkata, UTC+5:30, has Bias -330 and no daylight rule, shown by month 0.
        ScopedTimeZone scoped("Asia/Kolkata");
        TIME_ZONE_INFORMATION zone;
        GetTimeZoneInformation(&zone);
        EXPECT_EQ(zone.Bias, -330);
        EXPECT_EQ(zone.DaylightDate.wMonth, 0);
    }
}

// An occurrence of 0 fails and sets ERROR_INVALID_PARAMETER, which is cleared beforehand so the
// check sees this call's error. Weekday 7 lies outside 0 to 6 and fails too. March 2026 begins on
// a Sunday, so its Sundays are 1, 8, 15, 22 and 29, and occurrence 5 gives the 29th.
TEST(UtilitiesTest, MalformedTransitionRulesYieldNoMoment) {
    SYSTEMTIME rule;
    rule.wMonth = 3;
    rule.wDayOfWeek = 0;
    rule.wDay = 0;
    COleDateTime moment;
    SetLastError(0);
    EXPECT_FALSE(TransitionMoment(rule, 2026, moment));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    rule.wDay = 1;
    rule.wDayOfWeek = 7;
    EXPECT_FALSE(TransitionMoment(rule, 2026, moment));
    rule.wDayOfWeek = 0;
    rule.wDay = 5;  // the last Sunday
    ASSERT_TRUE(TransitionMoment(rule, 2026, moment));
    EXPECT_EQ(moment.GetDay(), 29);
}

// A null time passes both conversions and stays null; 30 February is invalid and stays invalid
// through Local2Utc.
TEST(UtilitiesTest, InvalidAndNullTimesPassThroughUnchanged) {
    COleDateTime nullTime;
    nullTime.SetStatus(COleDateTime::null);
    EXPECT_EQ(Local2Utc(nullTime).GetStatus(), COleDateTime::null);
    EXPECT_EQ(Utc2Local(nullTime).GetStatus(), COleDateTime::null);
    const COleDateTime invalid(2023, 2, 30, 0, 0, 0);
    EXPECT_EQ(Local2Utc(invalid).GetStatus(), COleDateTime::invalid);
}

// A valid time passes through as given. Null and invalid times both become the current UTC time,
// read once per StatementClock, so the two stamps are equal and lie between readings taken around
// them.
TEST(UtilitiesTest, AStatementStampsInvalidTimesWithOneCurrentUtcTime) {
    StatementClock clock;
    const COleDateTime own(45000.25);
    EXPECT_DOUBLE_EQ(clock.Stamp(own).m_dt, 45000.25);
    COleDateTime nullTime;
    nullTime.SetStatus(COleDateTime::null);
    const COleDateTime before = CurrentUtcTime();
    const COleDateTime first = clock.Stamp(nullTime);
    const COleDateTime second = clock.Stamp(COleDateTime(2023, 2, 30, 0, 0, 0));
    const COleDateTime after = CurrentUtcTime();
    EXPECT_EQ(first.GetStatus(), COleDateTime::valid);
    EXPECT_GE(first, before);
    EXPECT_LE(first, after);
    EXPECT_DOUBLE_EQ(second.m_dt, first.m_dt) << "taken once per statement";
}

class ManagerSlotTest : public StoreTest {};

// Ensure creates a manager for an empty slot and returns the same one afterwards; Replace frees
// the previous manager. Release frees the manager and nulls the slot, and a second Release on the
// null slot must do no harm.
TEST_F(ManagerSlotTest, SlotsOwnTheirManager) {
    PimsDBManager* slot = nullptr;
    PimsDBManager* created = manager_slot::Ensure(slot);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(manager_slot::Ensure(slot), created) << "an existing manager is reused";
    manager_slot::Replace(slot, new PimsDBManager());  // the old one is deleted (ASan checks)
    EXPECT_NE(slot, nullptr);
    manager_slot::Release(slot);
    EXPECT_EQ(slot, nullptr);
    manager_slot::Release(slot);
}

}  // namespace
