// Hostile text everywhere a host can pass text: apostrophes, quotes,
// semicolons, SQL keywords, control characters, format directives, characters
// outside the Basic Multilingual Plane and a text of 1 MB, in every stored
// field of contacts, calendar items, messages, e-mail messages and groups, and
// in Outlook identifiers. Everything comes back exactly and no row that was
// there before changes. Id texts and log-table names built to change a
// statement change nothing at all.
#include <gtest/gtest.h>

#include "reliability/RecordSamples.h"
#include "reliability/StoreChecks.h"
#include "support/TestStore.h"

namespace {

constexpr int kBystanderProfile = 1;
constexpr int kProfile = 2;

struct Hostile {
    const char* name;
    QString text;
};

QString Megabyte() {
    const QString unit = QStringLiteral("ab'c;\"--\n");
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20)) text += unit;
    text.truncate(1 << 20);
    return text;
}

const std::vector<Hostile>& HostileTexts() {
    static const std::vector<Hostile> texts = {
        {"apostrophe", QStringLiteral("O'Brien")},
        {"apostrophes_and_comment", QStringLiteral("''; --")},
        {"quotes", QStringLiteral("\"double\" and `back`")},
        {"semicolons", QStringLiteral("a;b;c;")},
        {"drop_table", QStringLiteral("'); DROP TABLE Contacts; --")},
        {"always_true", QStringLiteral("x' OR '1'='1")},
        {"keywords", QStringLiteral("SELECT * FROM Contacts WHERE 1=1; DELETE FROM Calendars")},
        {"format_directives", QStringLiteral("%s %d %n %% %1 %ls")},
        {"control_characters", QString::fromUtf16(u"\x01\x02\a\b\t\n\v\f\r\x1b\x7f\x85")},
        {"backslashes", QStringLiteral("\\' \\\" \\\\")},
        {"non_bmp", QString::fromUtf16(u"\U0001F600 \U0001D11E \U0002070E")},
        {"one_megabyte", Megabyte()},
    };
    return texts;
}

class HostileStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
        // Records of another profile that nothing below may touch.
        CContacts contacts;
        samples::FillContact(*contacts.AddNew(), 7, CString(u"bystander"));
        ASSERT_EQ(contacts.SaveToDB(kBystanderProfile, 0, true), 1);
        CCalendars items;
        samples::FillCalendar(*items.AddNew(), 7, CString(u"bystander"));
        ASSERT_EQ(items.SaveToDB(kBystanderProfile, true), 1);
        CMessages messages;
        CMessage* message = messages.AddNew();
        message->message_type = 1;
        message->message_content = u"bystander";
        message->NewNumber(u"0123", 1);
        ASSERT_EQ(messages.SaveToDB(kBystanderProfile), 1);
    }

    // Every row of `before` is in `after`, unchanged and in the same place
    // (the row-id counters of sqlite_sequence move on, as inserts make them).
    static void ExpectOldRowsUnchanged(const QMap<QString, QStringList>& before,
                                       const QMap<QString, QStringList>& after) {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() == QStringLiteral("sqlite_sequence"))
                continue;
            ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString() << " is gone";
            EXPECT_EQ(after.value(it.key()).mid(0, it.value().size()), it.value())
                << it.key().toStdString() << ": a row that was there changed";
        }
    }
};

class HostileTextTest : public HostileStoreTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(HostileTextTest, EveryStoredFieldComesBackExactly) {
    const Hostile& hostile = HostileTexts()[GetParam()];
    const CString text(hostile.text);
    const auto before = Snapshot(StorePath());

    // Contacts: every stored field, with an Outlook log entry.
    {
        CContacts contacts;
        samples::FillContact(*contacts.AddNew(), 1, text);
        ASSERT_EQ(contacts.SaveToDB(kProfile, 0, true), 1);
        const LoadedRecords loaded = LoadContacts(kProfile);
        ASSERT_EQ(loaded.byIndex.size(), 1);
        EXPECT_EQ(loaded.byIndex.value(1), samples::ContactFingerprint(1, text));
        COutlookLogs logs(kProfile);
        ASSERT_EQ(logs.OpenFromDB(u"OutlookContactLog"), 1);
        EXPECT_NE(logs.Find(CString(u"outlook") + text), nullptr);

        const CString outlookId = CString(u"set") + text;
        contacts.m_nProfileId = kProfile;
        contacts.SetOutlookId(contacts.GetAt(0)->id, outlookId);
        CContacts reloaded;
        ASSERT_EQ(reloaded.OpenFromDB(kProfile, 1), 1);
        EXPECT_TRUE(reloaded.GetAt(0)->outlook_id == outlookId);
    }
    // Calendar items: texts, identifiers and categories.
    {
        CCalendars items;
        samples::FillCalendar(*items.AddNew(), 1, text);
        ASSERT_EQ(items.SaveToDB(kProfile, true), 1);
        const LoadedRecords loaded = LoadCalendar(kProfile);
        ASSERT_EQ(loaded.byIndex.size(), 1);
        EXPECT_EQ(loaded.byIndex.value(1), samples::CalendarFingerprint(1, text));

        const CString outlookId = CString(u"set") + text;
        items.SetOutlookId(items.GetAt(0)->id, outlookId);
        CCalendars reloaded;
        ASSERT_EQ(reloaded.OpenFromDB(kProfile, 1, 1), 1);
        EXPECT_TRUE(reloaded.GetAt(0)->outlook_id == outlookId);
    }
    // Text messages and e-mail messages with their numbers and addresses.
    {
        CMessages messages;
        CMessage* message = messages.AddNew();
        message->message_type = 1;
        message->message_content = text;
        message->NewNumber(text, 2);
        ASSERT_EQ(messages.SaveToDB(kProfile), 1);
        CMessages loaded;
        ASSERT_EQ(loaded.OpenFromDB(kProfile), 1);
        EXPECT_TRUE(loaded.GetAt(0)->message_content == text);
        ASSERT_EQ(loaded.GetAt(0)->GetNumberCount(), 1);
        EXPECT_TRUE(loaded.GetAt(0)->GetNumberAt(0)->number == text);

        CMsgEmails mails;
        CMsgEmail* mail = mails.AddNew();
        mail->message_type = 4;
        mail->message_title = CString(u"title") + text;
        mail->message_content = CString(u"content") + text;
        mail->NewEmailAddress(CString(u"address") + text, 1);
        ASSERT_EQ(mails.SaveToDB(kProfile), 1);
        CMsgEmails loadedMails;
        loadedMails.OpenFromDB(kProfile);
        ASSERT_EQ(loadedMails.GetCount(), 1);
        EXPECT_TRUE(loadedMails.GetAt(0)->message_title == mail->message_title);
        EXPECT_TRUE(loadedMails.GetAt(0)->message_content == mail->message_content);
        ASSERT_EQ(loadedMails.GetAt(0)->GetEmailAddressCount(), 1);
        EXPECT_TRUE(loadedMails.GetAt(0)->GetEmailAddressAt(0)->email_address ==
                    mail->GetEmailAddressAt(0)->email_address);
    }
    // Contact groups.
    {
        CContactGroups groups;
        groups.AddNew()->group_name = text;
        ASSERT_EQ(groups.SaveToDB(kProfile, false), 1);
        CContactGroups loaded;
        ASSERT_EQ(loaded.OpenFromDB(kProfile), 1);
        EXPECT_TRUE(loaded.GetAt(0)->group_name == text);
    }
    ExpectOldRowsUnchanged(before, Snapshot(StorePath()));
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextTest, ::testing::Range(size_t{0}, HostileTexts().size()),
                         [](const auto& info) {
                             return std::string(HostileTexts()[info.param].name);
                         });

// Id texts and table names a host passes through that would change the
// statement they go into if they were written into it as they stand.
const char16_t* const kHostileIds[] = {
    u"1 OR 1=1", u"1) OR (1=1", u"1; DELETE FROM Contacts", u"0 OR profile_id=1",
    u"1--",      u"' OR ''='",  u"1 UNION SELECT 1",        u"-1 OR is_deleted=0",
};

const char16_t* const kHostileTables[] = {
    u"OutlookContactLog; DROP TABLE Contacts",
    u"OutlookContactLog where 1=1 --",
    u"OutlookContactLog union select contact_id, given_name from Contacts",
    u"Contacts",
    u"sqlite_master",
};

using StatementChangingInputTest = HostileStoreTest;

TEST_F(StatementChangingInputTest, IdTextsAndTableNamesChangeNothing) {
    const auto before = Snapshot(StorePath());
    int tried = 0;
    for (const char16_t* id : kHostileIds) {
        SCOPED_TRACE(QString::fromUtf16(id).toStdString());
        CStringArray ids;
        ids.Add(id);
        for (int profile : {kBystanderProfile, kProfile}) {
            CContacts().TrashFromDB(ids, profile);
            CContacts().DeleteFromDB(ids, profile);
            CCalendars().TrashFromDB(0, ids, profile);
            CCalendars().DeleteFromDB(0, ids, profile);
            tried += 4;
        }
        ASSERT_EQ(Snapshot(StorePath()), before);
    }
    for (const char16_t* table : kHostileTables) {
        SCOPED_TRACE(QString::fromUtf16(table).toStdString());
        COutlookLogs logs(kBystanderProfile);
        EXPECT_EQ(logs.OpenFromDB(table), 0);
        EXPECT_EQ(logs.GetCount(), 0);
        ++tried;
        ASSERT_EQ(Snapshot(StorePath()), before);
    }
    // The bystander records are still all there.
    EXPECT_EQ(LoadContacts(kBystanderProfile).byIndex.size(), 1);
    EXPECT_EQ(LoadCalendar(kBystanderProfile).byIndex.size(), 1);
    std::printf("%d statement-changing inputs tried\n", tried);
}

}  // namespace
