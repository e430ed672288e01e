#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <cstdlib>
#include <ctime>

#include "model/Collection.h"
#include "model/Utilities.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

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
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/data");
    CString folder;
    GetAppDataDir(folder);
    EXPECT_EQ(folder, u"/srv/data/");
    EXPECT_EQ(GetCallerIdPath(), u"/srv/data/Norvane/Quillbox/CallerId");
    qputenv("XDG_DATA_HOME", old);
}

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

COleDateTime FromTm(const std::tm& t) {
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Every hour of the current year, in zones of both hemispheres, with and without
// daylight time: the conversions agree with the C library's own, and Local2Utc
// undoes Utc2Local outside the skipped and the repeated hour.
TEST(UtilitiesTest, TimeZoneConversionsAgreeWithTheCLibraryHourByHour) {
    const char* zones[] = {"America/New_York", "Europe/Berlin",          "Australia/Sydney",
                           "Asia/Kolkata",     "EST5EDT,M3.2.0,M11.1.0", "UTC",
                           "Pacific/Auckland", "America/Sao_Paulo"};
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
        for (std::time_t t = start; t < start + 365 * 86400; t += 3600) {
            std::tm utc{};
            std::tm local{};
            gmtime_r(&t, &utc);
            localtime_r(&t, &local);
            const COleDateTime expectedLocal = FromTm(local);
            const COleDateTime gotLocal = Utc2Local(FromTm(utc));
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
        ASSERT_TRUE(TransitionMoment(zone.DaylightDate, year, secondSunday));
        const COleDateTime firstSunday = secondSunday - COleDateTimeSpan(7, 0, 0, 0);
        EXPECT_NEAR(
            (Local2Utc(firstSunday + COleDateTimeSpan(0, 12, 0, 0)) - firstSunday).GetTotalHours(),
            17.0, 1e-6);
        EXPECT_NEAR((Local2Utc(secondSunday + COleDateTimeSpan(0, 12, 0, 0)) - secondSunday)
                        .GetTotalHours(),
                    16.0, 1e-6);
    }
    {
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
        ScopedTimeZone scoped("Asia/Kolkata");
        TIME_ZONE_INFORMATION zone;
        GetTimeZoneInformation(&zone);
        EXPECT_EQ(zone.Bias, -330);
        EXPECT_EQ(zone.DaylightDate.wMonth, 0);
    }
}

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

TEST(UtilitiesTest, InvalidAndNullTimesPassThroughUnchanged) {
    COleDateTime nullTime;
    nullTime.SetStatus(COleDateTime::null);
    EXPECT_EQ(Local2Utc(nullTime).GetStatus(), COleDateTime::null);
    EXPECT_EQ(Utc2Local(nullTime).GetStatus(), COleDateTime::null);
    const COleDateTime invalid(2023, 2, 30, 0, 0, 0);
    EXPECT_EQ(Local2Utc(invalid).GetStatus(), COleDateTime::invalid);
}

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
