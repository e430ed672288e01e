// A host whose locale writes decimal commas (de_DE and most of Europe, Latin
// America and Russia): statement texts keep their decimal points, so records
// save, come back exactly and are found by their last-sync time.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "reliability/RecordSamples.h"
#include "support/CommaLocale.h"
#include "support/TestStore.h"

namespace {

class CommaLocaleStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
        ASSERT_TRUE(m_locale.active())
            << "no comma-decimal locale (Debian package locales provides localedef)";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the C library now writes decimal commas";
    }
    ScopedCommaLocale m_locale;
};

TEST_F(CommaLocaleStore, NumbersInStatementsKeepTheirDecimalPoint) {
    struct Case {
        const char16_t* format;
        double value;
        const char16_t* expected;
    };
    const Case cases[] = {{u"%.15g", 40123.520833333336, u"40123.5208333333"},
                          {u"%f", 40000.5, u"40000.500000"},
                          {u"%g", 0.25, u"0.25"},
                          {u"%e", 1.5, u"1.500000e+00"},
                          {u"%8.2f", -3.125, u"   -3.12"}};
    for (const Case& c : cases) {
        CString text;
        text.Format(c.format, c.value);
        EXPECT_EQ(text.ToUtf8(), CString(c.expected).ToUtf8()) << CString(c.format).ToUtf8();
    }
}

TEST_F(CommaLocaleStore, RecordsSaveLoadAndAreFoundByTheirLastSyncTime) {
    CContacts contacts;
    CCalendars items;
    for (int i = 0; i < 3; ++i) {
        samples::FillContact(*contacts.AddNew(), i, CString(u"komma"));
        samples::FillCalendar(*items.AddNew(), i, CString(u"komma"));
    }
    ASSERT_EQ(contacts.SaveToDB(1, 0, true), 3);
    ASSERT_EQ(items.SaveToDB(1, true), 3);
    CMessages messages;
    CMessage* message = messages.AddNew();
    message->message_type = 1;
    message->message_content = u"Grüße";
    message->message_time = COleDateTimeNull(45000.75);
    message->NewNumber(u"0151", 1);
    ASSERT_EQ(messages.SaveToDB(1), 1);

    CContacts loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, 1), 3);
    CCalendars loadedItems;
    ASSERT_EQ(loadedItems.OpenFromDB(1, 1, 0), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(samples::Fingerprint(*loaded.GetAt(i)),
                  samples::ContactFingerprint(i, CString(u"komma")));
        EXPECT_EQ(samples::Fingerprint(*loadedItems.GetAt(i)),
                  samples::CalendarFingerprint(i, CString(u"komma")));
    }
    CMessages loadedMessages;
    ASSERT_EQ(loadedMessages.OpenFromDB(1), 1);
    EXPECT_EQ(loadedMessages.GetAt(0)->message_time.m_dt, 45000.75);

    // Contact i was modified at 40001.5 + i: a fractional last-sync time
    // between the first and the second finds two of them.
    CContacts changed;
    EXPECT_EQ(changed.OpenFromDBWithLastSync(1, 40002.25), 2);
    CCalendars changedItems;
    EXPECT_EQ(changedItems.OpenFromDBWithLastSync(1, 1, 44001.125), 3);
}

}  // namespace
