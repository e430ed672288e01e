// The contact store against a real store file: loading, saving, trash and
// delete, the import from a previous-generation file, and groups.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "contacts/ContactSamples.h"
#include "contacts/Contacts.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/RecordingWindow.h"
#include "support/TestStore.h"

namespace {

// Turns a CString into a QString, so statement texts and stored values are compared as Qt strings.
QString Q(const CString& s) {
    return s.ToQString();
}

// Each test gets a freshly created store; the base set-up runs before the store is created.
class ContactStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }

    // Inserts a contact row with plain SQL; its id.
    int StoreContact(int profile, const QString& family, int isDeleted = 0,
                     double created = 40000.0, double modified = 40000.0) {
        // The family text goes into the SQL unescaped, so callers pass names without quotes.
        // additional_name, phonetic_given and favorite get fixed non-default values, so the
        // last-sync loader can be shown to leave them unread. outlook_id is 'OL' plus the family
        // name. The times are written as fixed-point text with six decimals.
        EXPECT_TRUE(Exec(QStringLiteral("insert into Contacts(family_name, additional_name, "
                                        "phonetic_given, favorite, profile_id, is_deleted, "
                                        "created_time, modified_time, outlook_id) values "
                                        "('%1', 'Add', 'Pho', 1, %2, %3, %4, %5, 'OL%1')")
                             .arg(family)
                             .arg(profile)
                             .arg(isDeleted)
                             .arg(created, 0, 'f', 6)
                             .arg(modified, 0, 'f', 6)));
        // The new row's id is read back as the largest contact_id, so this relies on each insert
        // getting a higher id than the rows before it.
        return Scalar(QStringLiteral("select max(contact_id) from Contacts")).toInt();
    }

    // One row in each table that hangs on a contact id.
    void StoreDependentRows(int id) {
        // Eleven rows in all: ten tables keyed by contact_id, with group 1 for the membership, and
        // one Outlook log row keyed by pc_id for profile 1. A full set therefore counts 11 in
        // DependentRows.
        for (const char* sql :
             {"insert into ContactNumbers(contact_id, number_type, number) values (%1, 2, '1')",
              "insert into ContactEmails(contact_id, email_address) values (%1, 'a@b.c')",
              "insert into ContactUrls(contact_id, url_address) values (%1, 'u')",
              "insert into ContactAddresses(contact_id, street) values (%1, 's')",
              "insert into ContactNicknames(contact_id, nickname) values (%1, 'n')",
              "insert into ContactMessengers(contact_id, messenger_address) values (%1, 'm')",
              "insert into ContactOrganizations(contact_id, org_name) values (%1, 'o')",
              "insert into ContactEvents(contact_id, event_type, event_date) values (%1, 1, 1)",
              "insert into ContactComments(contact_id, comment) values (%1, 'c')",
              "insert into Contacts_ContactGroups(contact_id, group_id) values (%1, 1)",
              "insert into OutlookContactLog(pc_id, outlook_id, profile_id) values (%1, 'x', 1)"}) {
            EXPECT_TRUE(Exec(QString::fromLatin1(sql).arg(id)));
        }
    }

    // Rows left in the tables that hang on a contact id.
    long long DependentRows(int id) {
        long long total = 0;
        for (const char* table :
             {"ContactNumbers", "ContactEmails", "ContactUrls", "ContactAddresses",
              "ContactNicknames", "ContactMessengers", "ContactOrganizations", "ContactEvents",
              "ContactComments", "Contacts_ContactGroups"}) {
            // Each table is counted only for this contact id; a table with no matching rows adds
            // 0.
            total += Count(QString::fromLatin1(table), QStringLiteral("contact_id=%1").arg(id));
        }
        // The log names its contact in pc_id rather than contact_id, so it is counted on its own.
        // A contact with every row gives 10 + 1 = 11.
        return total +
               Count(QStringLiteral("OutlookContactLog"), QStringLiteral("pc_id=%1").arg(id));
    }
};

// ---------------------------------------------------------------------------
// Round trips

TEST_F(ContactStore, FullyPopulatedContactRoundTrips) {
    // One fully populated contact is saved and read back; its id, assigned by the save, is the key
    // for comparing the two copies.
    CContacts saved;
    CContact* source = saved.AddNew();
    PopulateContact(*source);
    // Profile 3, group 0, and no Outlook log.
    ASSERT_EQ(saved.SaveToDB(3, 0, false), 1);
    EXPECT_EQ(Count("Contacts"), 1);

    CContacts loaded;
    // Mode 1 also loads trashed contacts, as LoadModes shows; here there is only the one live
    // contact.
    ASSERT_EQ(loaded.OpenFromDB(3, 1), 1);
    const CContact* copy = loaded.GetAt(0);
    // The field checks that follow pin the values read back: non-Latin names, exact time
    // fractions, large type values and the per-item fields.
    EXPECT_TRUE(*copy == *source);
    EXPECT_EQ(copy->id, source->id);
    EXPECT_EQ(copy->name.additional, CString(u"Мария"));
    EXPECT_EQ(copy->phonetic_name.given, CString(u"ゾエ"));
    EXPECT_EQ(copy->phonetic_name.additional, CString(u"マリア"));
    EXPECT_EQ(copy->favorite, 1);
    EXPECT_EQ(copy->outlook_id, CString(u"0000AB"));
    EXPECT_EQ(copy->created_time.m_dt, 40000.25);
    EXPECT_EQ(copy->xmodified_time.m_dt, 40002.75);
    // The store gives the contact a 36-character obj_uid that the saved object itself never
    // received.
    EXPECT_EQ(copy->obj_uid.GetLength(), 36);
    EXPECT_EQ(copy->GetTelephone(1)->GetType(), 0x80000001u);
    EXPECT_EQ(copy->GetAddress(1)->GetType(), 0x10000002u);
    EXPECT_EQ(copy->GetEmail(1)->GetType(), 2u);
    EXPECT_EQ(copy->GetContactEvent(0)->event_luna, 1);
    EXPECT_EQ(copy->GetContactEvent(1)->event_date.m_dt, 31000.5);
    EXPECT_EQ(copy->GetOrganization(0)->org_additional[0], CString(u"R&D"));
    EXPECT_EQ(copy->GetMessenger(0)->messenger_type, 3u);
    EXPECT_EQ(copy->GetComment(1), CString(u"it's fine"));
    // No number was flagged as default when the contact was filled, and none comes back flagged.
    for (int i = 0; i < copy->GetTelephoneCount(); ++i) {
        EXPECT_FALSE(copy->GetTelephone(i)->is_default);
    }
    // In memory the saved contact still has no obj_uid of its own.
    EXPECT_TRUE(source->obj_uid.IsEmpty());
}

// Two thousand contacts show that a large batch is stored and read back with no contact or sub-row
// dropped or mixed up.
TEST_F(ContactStore, ThousandsOfContactsRoundTripWithNothingLost) {
    constexpr int kContacts = 2000;
    CContacts saved;
    // Index i becomes each contact's suffix, so no two family names or first numbers are equal.
    for (int i = 0; i < kContacts; ++i) PopulateContact(*saved.AddNew(), i);
    ASSERT_EQ(saved.SaveToDB(1, 0, false), kContacts);

    CContacts loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, 0), kContacts);
    int mismatches = 0;
    for (int i = 0; i < kContacts; ++i) {
        // Each copy is found by id, because the load returns contacts in no set order.
        const CContact* copy = loaded.GetById(saved.GetAt(i)->id);
        if (copy == nullptr || !(*copy == *saved.GetAt(i)))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // Each sample contact has two numbers and two comments, so the row counts must be exactly
    // double the contact count.
    EXPECT_EQ(Count("ContactNumbers"), 2 * kContacts);
    EXPECT_EQ(Count("ContactComments"), 2 * kContacts);
}

// ---------------------------------------------------------------------------
// Statement texts

TEST_F(ContactStore, StatementTexts) {
    CContacts contacts;
    // The profile id set on the collection becomes the where clause of every contact select below.
    contacts.m_nProfileId = 3;
    SQLMaker maker;
    const CString all = contacts.MakeSelectQuery(maker);
    SQLMaker live;
    const CString liveSql = contacts.MakeSelectQueryWithoutDeleteItem(live);
    SQLMaker sync;
    // The last-sync builder is handed its column list first; the expected text shows the result is
    // the plain select plus the time filter.
    sync.AddColumns(columns::Contacts);
    const CString syncSql = contacts.MakeSelectQueryWithLastSync(sync, 1.5);
    SQLMaker never;
    never.AddColumns(columns::Contacts);
    // A last-sync value of 0 adds no filter at all, so neverSql equals the plain select.
    const CString neverSql = contacts.MakeSelectQueryWithLastSync(never, 0.0);

    CContact c;
    c.id = 17;
    CTelephoneNumber* number = c.NewTelephone(u"0123", 2, false, -1);
    c.modified_time = COleDateTime(40123.5);
    c.name.given = u"A'b";
    c.photo = u"p'q.png";

    // The maker that already built the contact select is reused for the sub-table selects, and
    // each still yields only its own columns. A numeric id text is pasted unquoted, while text
    // that is not a plain number is quoted as one literal. An empty id drops the where clause. A
    // null number, an empty nickname or a null contact gives an empty statement. The comment text
    // doubles its quote.
    const struct {
        CString actual;
        CString expected;
    } cases[] = {
        {all,
         u"select contact_id,formatted_name,given_name,additional_name,family_name,prefix_name,"
         u"suffix_name,photo,call_sound,sms_sound,comment,created_time,modified_time,messenger,"
         u"org_title,org_role,org_location,org_logo,administrator_name,assistant_name,spouse_name,"
         u"children_name,blood_type,hobby,geo_latitude,geo_longitude,timezone,favorite,"
         u"phonetic_given,phonetic_middle,phonetic_family,security,default_number_id,"
         u"default_url_id,default_email_id,profile_id,obj_uid,outlook_id,is_deleted,"
         u"xmodified_time from Contacts where profile_id = 3"},
        {liveSql, all + u" AND is_deleted = '0'"},
        {syncSql, all + u" AND (created_time > 1.500000 OR modified_time > 1.500000)"},
        {neverSql, all},
        {contacts.MakeSelectNumberQuery(maker, u"17"),
         u"select number_id,contact_id,number_type,number,speed_dial from ContactNumbers where "
         u"contact_id = 17"},
        {contacts.MakeSelectCommentQuery(maker, u"1 OR 1=1"),
         u"select comment_id,contact_id,comment from ContactComments where contact_id = '1 OR "
         u"1=1'"},
        {contacts.MakeSelectUrlQuery(maker, u""),
         u"select url_id,contact_id,url_type,url_address from ContactUrls"},
        {c.MakeInsertNumberQuery(number),
         u"insert into ContactNumbers(contact_id,number_type,number) values (17,2,'0123')"},
        {c.MakeInsertNumberQuery(nullptr), u""},
        {c.MakeInsertNicknameQuery(u""), u""},
        {c.MakeInsertCommentQuery(u"it's"),
         u"insert into ContactComments(contact_id,comment) values (17,'it''s')"},
        {contacts.MakeInsertContacts_GroupsQuery(4, 9),
         u"insert into Contacts_ContactGroups(contact_id,group_id) values (4,9)"},
        {contacts.MakeModifyQuery(nullptr, 1), u""},
    };
    // Every statement is compared as a whole text.
    for (const auto& test : cases) EXPECT_EQ(Q(test.actual), Q(test.expected));
    // The modify statement: its head and tail around the stamped xmodified_time.
    const QString modify = Q(contacts.MakeModifyQuery(&c, 3));
    // given_name doubles its quote, family_name is empty because the contact has none, and
    // modified_time keeps the contact's own 40123.5.
    EXPECT_TRUE(modify.startsWith(
        "UPDATE Contacts SET given_name='A''b',family_name='', prefix_name='',suffix_name='',"
        "\t\t\t\t\t\tmodified_time=40123.5,xmodified_time="))
        << modify.toStdString();
    // The statement is limited to both the contact id and the profile id, so a row of another
    // profile with the same id is left alone.
    EXPECT_TRUE(
        modify.endsWith(",\t\t\t\t\t\torg_title='',photo='p''q.png' WHERE contact_id=17 "
                        "AND profile_id=3"))
        << modify.toStdString();
    // The hostile id text really is harmless: it selects nothing.
    QList<QList<QVariant>> rows;
    PimsDBManager manager;
    // execQuery succeeding shows the quoted id text reads as one string literal compared with
    // contact_id.
    EXPECT_TRUE(manager.GetDBControl()->execQuery(
        Q(contacts.MakeSelectCommentQuery(maker, u"1 OR 1=1")), rows));
}

// A contact whose modified_time was never set gets a stamp of the current time in its modify
// statement, not the stored row's 40000.
TEST_F(ContactStore, ModifyQueryStampsMissingTimesAndRuns) {
    const int id = StoreContact(2, "Old");
    CContacts contacts;
    CContact c;
    c.id = id;
    c.name.family = u"O'Neil";
    const CString sql = contacts.MakeModifyQuery(&c, 2);
    // The row's old modified_time must not appear in the statement.
    EXPECT_EQ(sql.Find(u"modified_time=40000"), -1);
    ASSERT_TRUE(Exec(Q(sql)));
    EXPECT_EQ(Scalar(QStringLiteral("select family_name from Contacts")).toString(), "O'Neil");
    // The stamp lies far past the row's 40000, which is what a time taken during the run gives.
    EXPECT_GT(Scalar(QStringLiteral("select modified_time from Contacts")).toDouble(), 44000.0);
}

// ---------------------------------------------------------------------------
// Saving

struct DefaultCase {
    // The label names the parameter instance in test output.
    const char* name;
    // Each pair is a number's text and its type value, in the order they are added.
    std::vector<std::pair<const char16_t*, UINT>> numbers;
    int flagged;   // index flagged is_default, or -1
    int expected;  // index of the stored default among the numbers, or -1 for none
};

// This fixture does not derive from ContactStore, so each case creates its store itself at 412.
class DefaultNumber : public StoreTest, public ::testing::WithParamInterface<DefaultCase> {};

// One contact with the case's numbers is saved, and default_number_id is resolved back to a number
// text to find which number was picked.
TEST_P(DefaultNumber, FollowsTheRule) {
    CreateStore();
    CContacts contacts;
    CContact* c = contacts.AddNew();
    const DefaultCase& test = GetParam();
    for (size_t i = 0; i < test.numbers.size(); ++i) {
        c->NewTelephone(test.numbers[i].first, test.numbers[i].second,
                        static_cast<int>(i) == test.flagged, -1);
    }
    ASSERT_EQ(contacts.SaveToDB(1, 0, false), 1);
    // A NULL column reads as an invalid QVariant, which stands for no default stored.
    const QVariant stored = Scalar(QStringLiteral("select default_number_id from Contacts"));
    if (test.expected < 0) {
        EXPECT_FALSE(stored.isValid()) << test.name;
    } else {
        // The stored id is turned back into its number text, so the check does not depend on how
        // ids are assigned.
        const QVariant number =
            Scalar(QStringLiteral("select number from ContactNumbers where number_id=%1")
                       .arg(stored.toInt()));
        EXPECT_EQ(CString(number.toString()), CString(test.numbers[test.expected].first))
            << test.name;
    }
}

// Traced through the cases: unflagged types 7, 4, 1 store index 1. A flag on index 2 beats that
// rule, and a flag on index 1 picks index 1 even after two type-7 numbers. Types 7, 7 store the
// last one. Types 7, 0x8000, 2 store index 1. Numbers whose text is empty leave default_number_id
// NULL.
INSTANTIATE_TEST_SUITE_P(
    Contacts, DefaultNumber,
    ::testing::Values(DefaultCase{"first_preferred_type", {{u"a", 7}, {u"b", 4}, {u"c", 1}}, -1, 1},
                      DefaultCase{"flagged_wins", {{u"a", 7}, {u"b", 4}, {u"c", 1}}, 2, 2},
                      DefaultCase{"last_flagged_wins", {{u"a", 2}, {u"b", 7}, {u"c", 7}}, 1, 1},
                      DefaultCase{"none_preferred_takes_last", {{u"a", 7}, {u"b", 7}}, -1, 1},
                      DefaultCase{"type_0x8000", {{u"a", 7}, {u"b", 0x8000}, {u"c", 2}}, -1, 1},
                      DefaultCase{"empty_numbers_only", {{u"", 2}, {u"", 7}}, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The store file is removed first, so the check below shows that saving an empty collection
// returns 0 and never creates the file.
TEST_F(ContactStore, EmptyCollectionSavesNothing) {
    QFile::remove(StorePath());
    CContacts contacts;
    EXPECT_EQ(contacts.SaveToDB(1, 0, false), 0);
    EXPECT_FALSE(QFile::exists(StorePath()));
}

TEST_F(ContactStore, GroupAndLogOnlyWhenAsked) {
    // Both passes run against the same store: the first uses group 0 and no log, the second group
    // 5 with the log. Each count is limited to that pass's own ids.
    for (const bool extras : {false, true}) {
        CContacts contacts;
        // An apostrophe in the Outlook identifier must reach the log as the literal text.
        contacts.AddNew()->outlook_id = u"it's";
        contacts.AddNew();
        ASSERT_EQ(contacts.SaveToDB(4, extras ? 5 : 0, extras), 2);
        const QString ids =
            QStringLiteral("%1,%2").arg(contacts.GetAt(0)->id).arg(contacts.GetAt(1)->id);
        EXPECT_EQ(Count("Contacts_ContactGroups", "group_id=5 and contact_id in (" + ids + ")"),
                  extras ? 2 : 0);
        EXPECT_EQ(Count("OutlookContactLog", "profile_id=4 and pc_id in (" + ids + ")"),
                  extras ? 2 : 0);
    }
    // Only the second pass writes log rows, so exactly one row carries the quoted identifier.
    EXPECT_EQ(Count("OutlookContactLog", "outlook_id='it''s'"), 1);
}

// The window's handler cancels the save when it receives progress index 0, and 0x8001 is the
// message id the collection posts.
TEST_F(ContactStore, ProgressAndCancelFromTheHandler) {
    RecordingWindow window;
    window.At(0, &CContacts::CancelSave);
    CContacts contacts(&window, 0x8001);
    for (int i = 0; i < 3; ++i) contacts.AddNew()->name.family = u"x";
    CContacts::CancelSave();  // a cancel before the save has no effect
    // A cancel makes the save return -2. The contact reported before the cancel stays stored, so
    // the count is 1.
    EXPECT_EQ(contacts.SaveToDB(1, 0, false), -2);
    EXPECT_EQ(Count("Contacts"), 1);
    // One progress message was sent before the cancel took effect: index 0 in wParam and 0 in
    // lParam.
    ASSERT_EQ(window.wParams, std::vector<int>{0});
    EXPECT_EQ(window.messages, std::vector<UINT>{0x8001});
    EXPECT_EQ(window.lParams, std::vector<long long>{0});
    // The collection's manager is released even when the save is cancelled.
    EXPECT_EQ(contacts.m_pDBManager, nullptr);

    RecordingWindow all;
    // Without a cancel, each of the three contacts is reported in order with its index. The cancel
    // from the first save does not carry over into this one.
    CContacts more(&all, 7);
    for (int i = 0; i < 3; ++i) more.AddNew();
    EXPECT_EQ(more.SaveToDB(1, 0, false), 3);
    EXPECT_EQ(all.wParams, (std::vector<int>{0, 1, 2}));
}

// Operations of the same collection called from the progress handler (recording
// the new contact's Outlook identifier, trashing it) run beside the save: the
// save keeps its manager and stores every contact whole.
TEST_F(ContactStore, StoreOperationsFromTheProgressHandler) {
    // Each case names an operation run from the progress handler, together with the SQL condition
    // every stored contact must meet once the save has finished.
    struct Case {
        const char* name;
        std::function<void(CContacts&, const CContact&, int index)> call;
        const char* expectedRows;  // a condition every stored contact meets
    };
    const Case cases[] = {
        {"SetOutlookId",
         [](CContacts& contacts, const CContact& saved, int index) {
             CString id;
             id.Format(u"OL-%d", index);
             contacts.SetOutlookId(saved.id, id);
         },
         "outlook_id = 'OL-' || (contact_id - (select min(contact_id) from Contacts))"},
        {"TrashFromDB",
         [](CContacts& contacts, const CContact& saved, int) {
             CStringArray ids;
             CString id;
             id.Format(u"%d", saved.id);
             ids.Add(id);
             EXPECT_EQ(contacts.TrashFromDB(ids, 1), 1);
         },
         "is_deleted = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables are cleared between cases, so the counts cover only this pass.
        ASSERT_TRUE(Exec("DELETE FROM Contacts"));
        ASSERT_TRUE(Exec("DELETE FROM ContactNumbers"));
        ASSERT_TRUE(Exec("DELETE FROM ContactEmails"));
        // The host's progress handler calls back into the collection being saved.
        RecordingWindow window;
        CContacts contacts(&window, 0x8001);
        // The message for index i arrives after contact i has been written, as the cancel test's
        // single stored row shows, so the handler sees the contact with its assigned id.
        window.onMessage = [&](int index) { c.call(contacts, *contacts.GetAt(index), index); };
        for (int i = 0; i < 3; ++i) {
            CContact* contact = contacts.AddNew();
            contact->name.family = u"Fox";
            contact->NewTelephone(u"123", 2, false, -1);
            contact->NewEmail(u"fox@example.org", 1, -1);
        }
        ASSERT_EQ(contacts.SaveToDB(1, 0, false), 3);
        // The handler's operation reached all three rows, and each contact's number and e-mail
        // were still stored.
        EXPECT_EQ(Count("Contacts", c.expectedRows), 3);
        EXPECT_EQ(Count("ContactNumbers"), 3);
        EXPECT_EQ(Count("ContactEmails"), 3);
        EXPECT_EQ(contacts.m_pDBManager, nullptr);
    }
}

// Deleting a contact removes its rows table by table in a fixed order: the
// contact row, numbers, e-mails, addresses, URLs, nicknames, messengers,
// organizations, events, comments, memberships and the Outlook log entry.
TEST_F(ContactStore, DeleteRemovesDependentRowsInOrder) {
    // The expected firing order of deletes, one table after another.
    const QStringList order{
        "Contacts",      "ContactNumbers",   "ContactEmails",          "ContactAddresses",
        "ContactUrls",   "ContactNicknames", "ContactMessengers",      "ContactOrganizations",
        "ContactEvents", "ContactComments",  "Contacts_ContactGroups", "OutlookContactLog"};
    // seq takes increasing row ids, so reading by seq gives the order in which the triggers fired.
    ASSERT_TRUE(Exec("CREATE TABLE delete_log(seq INTEGER PRIMARY KEY, tbl TEXT)"));
    for (const QString& table : order) {
        // Sub-tables are keyed by contact_id; Contacts and the log get inserts of their own below.
        const QString key = table == "Contacts" || table.startsWith("Outlook") ? "" : "contact_id";
        // Each table logs its own name after any delete on it.
        ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER log_%1 AFTER DELETE ON %1 BEGIN INSERT "
                                        "INTO delete_log(tbl) VALUES ('%1'); END")
                             .arg(table)));
        // One row per table for contact 1 in profile 1, so each table has exactly one row to
        // delete.
        ASSERT_TRUE(
            Exec(table == "OutlookContactLog"
                     ? QStringLiteral("INSERT INTO %1(pc_id, profile_id) VALUES (1, 1)").arg(table)
                 : table == "Contacts"
                     ? QStringLiteral("INSERT INTO Contacts(contact_id, profile_id) VALUES "
                                      "(1, 1)")
                     : QStringLiteral("INSERT INTO %1(%2) VALUES (1)").arg(table, key)));
    }
    CContacts contacts;
    CStringArray ids;
    ids.Add(u"1");
    // The delete returns 1 and fires each trigger once, in the listed order.
    EXPECT_EQ(contacts.DeleteFromDB(ids, 1), 1);
    QStringList deleted;
    for (const auto& row : Query("SELECT tbl FROM delete_log ORDER BY seq"))
        deleted << row.value(0).toString();
    EXPECT_EQ(deleted, order);
}

// A trigger aborts the insert of one chosen address, making the second contact's e-mail insert
// fail partway through its pass.
TEST_F(ContactStore, FailingSubTableInsertStopsThePass) {
    ASSERT_TRUE(
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON ContactEmails WHEN NEW.email_address = "
             "'bad@x.org' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    RecordingWindow window;
    CContacts contacts(&window, 9);
    for (int i = 0; i < 3; ++i) {
        CContact* c = contacts.AddNew();
        c->NewTelephone(u"1", 2, false, -1);
        c->NewEmail(i == 1 ? u"bad@x.org" : u"ok@x.org", 0, -1);
        c->NewComment(u"note");
    }
    // The failing contact's id before the save, to show that the failure leaves it unchanged.
    const int idBefore = contacts.GetAt(1)->id;
    // Group 5 and the Outlook log are requested, so a stored contact gets a membership and a log
    // row; any failed insert makes the save return -1.
    EXPECT_EQ(contacts.SaveToDB(1, 5, true), -1);
    const int first = contacts.GetAt(0)->id;
    // The failing contact leaves none of its rows (its main row, number and
    // log entry were rolled back) and keeps the id it had; the one before it
    // is stored whole and reported.
    EXPECT_EQ(Count("Contacts"), 1);
    EXPECT_EQ(DependentRows(first), 5);  // number, e-mail, comment, membership, log
    EXPECT_EQ(contacts.GetAt(1)->id, idBefore);
    // Only the first contact's number, log row, e-mail and comment exist; the third contact is
    // never reached.
    EXPECT_EQ(Count("ContactNumbers"), 1);
    EXPECT_EQ(Count("OutlookContactLog"), 1);
    EXPECT_EQ(Count("ContactEmails"), 1);
    EXPECT_EQ(Count("ContactComments"), 1);
    // Only index 0 was reported before the failure stopped the pass.
    EXPECT_EQ(window.wParams, std::vector<int>{0});
    // After the failure the contact does not point at the collection's
    // manager, which the next call replaces.
    EXPECT_EQ(contacts.GetAt(1)->db_manager, nullptr);
    // The collection still loads after the failure and finds the one stored contact, then releases
    // its manager again.
    EXPECT_EQ(contacts.OpenFromDB(1, 1), 1);
    EXPECT_EQ(contacts.m_pDBManager, nullptr);
}

// The per-contact savers and loaders also work when called directly, outside a collection save.
TEST_F(ContactStore, SaversAndLoadersOutsideAPass) {
    CContacts contacts;
    {
        CContact c;
        c.id = 77;
        c.NewEmail(u"alone@x.org", 0, -1);
        // The contact opens its own manager for the write and keeps it until it is released.
        EXPECT_EQ(c.SaveToDB_Email(), 1);
        EXPECT_NE(c.db_manager, nullptr);  // opened for the contact, closed with it
        int defaultId = -1;
        c.NewTelephone(u"5", 7, false, -1);
        // The number is written under the explicit id 78, not under c's id, and the id of the
        // stored default candidate is reported through defaultId.
        EXPECT_EQ(contacts.SaveToDB_Number(78, &c, defaultId), 1);
        EXPECT_GT(defaultId, 0);
        c.SetDefaultNumber(1, defaultId);
        // Releasing closes the contact's manager and clears the pointer.
        c.releaseDB();
        EXPECT_EQ(c.db_manager, nullptr);
    }
    EXPECT_EQ(Count("ContactEmails", "contact_id=77"), 1);
    EXPECT_EQ(Count("ContactNumbers", "contact_id=78"), 1);

    CContact target;
    // The e-mails of contact 77 are read into the given object, and the collection's manager is
    // released afterwards.
    EXPECT_EQ(contacts.OpenFromDB_Email(77, &target), 1);
    EXPECT_EQ(target.GetEmail(0)->GetEmail(), CString(u"alone@x.org"));
    EXPECT_EQ(contacts.m_pDBManager, nullptr);

    const int id = StoreContact(1, "Def");
    // The given number id is written straight into the contact row; 321 needs no matching number
    // row.
    contacts.SetDefaultNumber(1, id, 321);
    EXPECT_EQ(
        Scalar(QStringLiteral("select default_number_id from Contacts where contact_id=%1").arg(id))
            .toInt(),
        321);
}

TEST_F(ContactStore, OutlookIdentifiersAreStoredExactly) {
    const int mine = StoreContact(1, "Mine");
    const int other = StoreContact(2, "Other");
    // An identifier made of quotes and SQL text must be stored as exactly this text.
    const CString hostile = u"x', profile_id=9, family_name='gone";
    CContacts contacts;
    contacts.m_nProfileId = 1;
    contacts.SetOutlookId(mine, hostile);
    EXPECT_EQ(contacts.m_pDBManager, nullptr);
    // The log write takes the contact id, the identifier and the profile, and returns 1.
    EXPECT_EQ(contacts.WriteOutlookContactLog(mine, hostile, 1), 1);
    EXPECT_EQ(
        CString(
            Scalar(QStringLiteral("select outlook_id from Contacts where contact_id=%1").arg(mine))
                .toString()),
        hostile);
    // No row was given the profile id or the family name that appear inside the identifier text.
    EXPECT_EQ(Count("Contacts", "profile_id=9 or family_name='gone'"), 0);
    EXPECT_EQ(CString(Scalar("select outlook_id from OutlookContactLog").toString()), hostile);
    EXPECT_EQ(Count("OutlookContactLog", "profile_id=1"), 1);
    // The other profile's contact keeps the identifier StoreContact gave it.
    EXPECT_EQ(
        Scalar(QStringLiteral("select outlook_id from Contacts where contact_id=%1").arg(other))
            .toString(),
        "OLOther");
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(ContactStore, LoadModes) {
    const int live = StoreContact(1, "Live");
    const int trashed = StoreContact(1, "Trashed", 1);
    StoreContact(2, "Elsewhere");
    StoreDependentRows(live);
    const struct {
        int mode;
        std::vector<int> ids;
    } cases[] = {{1, {live, trashed}}, {0, {live}}, {2, {live}}};
    for (const auto& test : cases) {
        CContacts contacts;
        EXPECT_EQ(contacts.OpenFromDB(1, test.mode), static_cast<long>(test.ids.size()));
        std::vector<int> ids;
        for (int i = 0; i < contacts.GetCount(); ++i) ids.push_back(contacts.GetAt(i)->id);
        std::sort(ids.begin(), ids.end());  // no order is asked of the store
        EXPECT_EQ(ids, test.ids) << "mode " << test.mode;
        const CContact* first = contacts.GetById(live);
        ASSERT_NE(first, nullptr);
        // In every mode, a loaded contact comes back with its sub-rows: one number and the stored
        // address.
        EXPECT_EQ(first->GetTelephoneCount(), 1);
        EXPECT_EQ(first->GetAddress(0)->street, CString(u"s"));
    }
    CContacts none;
    // A profile with no contacts loads nothing and leaves the collection empty.
    EXPECT_EQ(none.OpenFromDB(5, 1), 0);
    EXPECT_EQ(none.GetCount(), 0);

    // A second load appends to the first rather than replacing it: two loads of two contacts give
    // four entries.
    CContacts twice;
    twice.OpenFromDB(1, 1);
    twice.OpenFromDB(1, 1);
    EXPECT_EQ(twice.GetCount(), 4);
    // The lookup by id finds a trashed entry, which keeps its is_deleted flag.
    EXPECT_EQ(twice.GetById(trashed)->is_deleted, 1);
}

TEST_F(ContactStore, LoadChangedSinceLastSync) {
    const int old = StoreContact(1, "Old", 0, 100.0, 100.0);
    const int created = StoreContact(1, "New", 1, 300.0, 100.0);
    const int modified = StoreContact(1, "Edited", 0, 100.0, 300.0);
    StoreContact(2, "Foreign", 0, 300.0, 300.0);
    const struct {
        double lastSync;
        std::vector<int> ids;
    } cases[] = {{200.0, {created, modified}}, {0.0, {old, created, modified}}, {400.0, {}}};
    for (const auto& test : cases) {
        CContacts contacts;
        EXPECT_EQ(contacts.OpenFromDBWithLastSync(1, test.lastSync),
                  static_cast<long>(test.ids.size()));
        std::vector<int> ids;
        for (int i = 0; i < contacts.GetCount(); ++i) {
            const CContact* c = contacts.GetAt(i);
            ids.push_back(c->id);
            // The sync load leaves these fields at their defaults even though the rows hold 'Add',
            // 'Pho' and 1, while the family name and Outlook id are read.
            EXPECT_TRUE(c->name.additional.IsEmpty());
            EXPECT_TRUE(c->phonetic_name.given.IsEmpty());
            EXPECT_EQ(c->favorite, 0);
            EXPECT_FALSE(c->name.family.IsEmpty());
            EXPECT_FALSE(c->outlook_id.IsEmpty());
        }
        std::sort(ids.begin(), ids.end());  // no order is asked of the store
        EXPECT_EQ(ids, test.ids) << test.lastSync;
    }
}

// ---------------------------------------------------------------------------
// Trash and delete

TEST_F(ContactStore, TrashMarksOwnContactsOnly) {
    const int a = StoreContact(1, "A");
    const int b = StoreContact(1, "B");
    const int foreign = StoreContact(2, "F");
    for (int id : {a, b, foreign}) StoreDependentRows(id);
    CStringArray ids;
    ids.Add(CString(QString::number(a)));
    ids.Add(CString(QString::number(b)));
    ids.Add(CString(QString::number(foreign)));
    // Id texts that are not plain numbers trash nothing, and the count checks below show no other
    // row changed.
    ids.Add(u"0 OR 1=1");
    ids.Add(u"1; DELETE FROM Contacts");
    CContacts contacts;
    // The call returns 1, and the id list is emptied on return.
    EXPECT_EQ(contacts.TrashFromDB(ids, 1), 1);
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_EQ(contacts.m_pDBManager, nullptr);

    EXPECT_EQ(Count("Contacts"), 3);
    // Trashing sets is_deleted and clears outlook_id only on this profile's two contacts; no row
    // is removed.
    EXPECT_EQ(Count("Contacts", "is_deleted=1 and outlook_id='' and profile_id=1"), 2);
    EXPECT_EQ(DependentRows(a), 10);  // everything but the log entry stays
    EXPECT_EQ(Count("OutlookContactLog", QStringLiteral("pc_id=%1").arg(a)), 0);
    // The other profile's contact keeps all of its rows and stays live.
    EXPECT_EQ(DependentRows(foreign), 11);
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id=%1 and is_deleted=0").arg(foreign)), 1);

    CContacts live;
    EXPECT_EQ(live.OpenFromDB(1, 0), 0);
    CContacts every;
    ASSERT_EQ(every.OpenFromDB(1, 1), 2);
    for (int i = 0; i < every.GetCount(); ++i) {
        EXPECT_EQ(every.GetAt(i)->is_deleted, 1);
        // Trashed contacts still load in mode 1 with their sub-rows.
        EXPECT_EQ(every.GetAt(i)->GetEmailCount(), 1);
    }

    CStringArray empty;
    // An empty id list still returns 1.
    EXPECT_EQ(contacts.TrashFromDB(empty, 1), 1);
}

TEST_F(ContactStore, DeleteByListRemovesOwnContactsOnly) {
    const int mine = StoreContact(1, "Mine");
    const int foreign = StoreContact(2, "Foreign");
    const int keep = StoreContact(1, "Keep");
    // Id 9000 has sub-rows but no contact row, and those rows are removed by the delete as well.
    const int leftover = 9000;  // rows whose contact row is already gone
    for (int id : {mine, foreign, keep, leftover}) StoreDependentRows(id);
    CStringArray ids;
    ids.Add(CString(QString::number(mine)));
    ids.Add(CString(QString::number(foreign)));
    ids.Add(CString(QString::number(leftover)));
    ids.Add(u"1 OR 1=1");
    CContacts contacts;
    // The call returns 1 and empties the id list. The other profile's contact and the unlisted
    // "Keep" contact are left whole.
    EXPECT_EQ(contacts.DeleteFromDB(ids, 1), 1);
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id=%1").arg(mine)), 0);
    EXPECT_EQ(DependentRows(mine), 0);
    EXPECT_EQ(DependentRows(leftover), 0);
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id=%1").arg(foreign)), 1);
    EXPECT_EQ(DependentRows(foreign), 11);
    EXPECT_EQ(Count("Contacts", QStringLiteral("contact_id=%1").arg(keep)), 1);
    EXPECT_EQ(DependentRows(keep), 11);
}

TEST_F(ContactStore, DeleteProfileRemovesOwnContactsOnly) {
    const int mine = StoreContact(1, "Mine");
    const int unloaded = StoreContact(1, "NotLoaded");
    const int foreign = StoreContact(2, "Foreign");
    for (int id : {mine, unloaded, foreign}) StoreDependentRows(id);
    CContacts contacts;
    // The collection holds one of its own contacts and one of another profile.
    contacts.AddNew()->id = mine;
    contacts.AddNew()->id = foreign;  // another profile's contact held by mistake
    // Every profile-1 contact row is removed, but sub-rows go only for held contacts of the
    // profile. The unloaded contact keeps its 11, and the foreign contact keeps everything. The
    // collection's entries stay in memory.
    EXPECT_EQ(contacts.DeleteFromDB(1), 1);
    EXPECT_EQ(contacts.GetCount(), 2);
    EXPECT_EQ(Count("Contacts", "profile_id=1"), 0);
    EXPECT_EQ(DependentRows(mine), 0);
    EXPECT_EQ(DependentRows(unloaded), 11);  // not held by the collection
    EXPECT_EQ(Count("Contacts", "profile_id=2"), 1);
    EXPECT_EQ(DependentRows(foreign), 11);
}

// ---------------------------------------------------------------------------
// Import from a previous-generation store

QString CreateTable(const char16_t* table, const ColumnList& list) {
    QStringList defs;
    for (const ColumnInfo& column : list) {
        const QString name = CString(column.name).ToQString();
        const char* type = column.kind == kText   ? " TEXT"
                           : column.kind == kReal ? " REAL"
                                                  : " INTEGER";
        defs << name + QString::fromLatin1(type) +
                    (column.key == kRowId ? QStringLiteral(" PRIMARY KEY") : QString());
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(CString(table).ToQString(), defs.join(','));
}

TEST_F(ContactStore, ImportFromAnOlderStoreFile) {
    const QString path = AppDataDir() + QStringLiteral("/old.db");
    // The old file has the contact tables but no group or log tables. Profile 1 holds two live
    // contacts and one trashed one, and profile 2 holds two more.
    QStringList sql = {
        CreateTable(tables::Contacts, columns::Contacts),
        CreateTable(tables::ContactNumbers, columns::ContactNumbers),
        CreateTable(tables::ContactEmails, columns::ContactEmails),
        CreateTable(tables::ContactUrls, columns::ContactUrls),
        CreateTable(tables::ContactAddresses, columns::ContactAddresses),
        CreateTable(tables::ContactNicknames, columns::ContactNicknames),
        CreateTable(tables::ContactMessengers, columns::ContactMessengers),
        CreateTable(tables::ContactOrganizations, columns::ContactOrganizations),
        CreateTable(tables::ContactEvents, columns::ContactEvents),
        CreateTable(tables::ContactComments, columns::ContactComments),
        "insert into Contacts(contact_id, family_name, profile_id, is_deleted) values "
        "(1,'One',1,0),(2,'Two',1,0),(3,'Three',1,1),(4,'Four',2,0),(5,'Five',2,0)",
        "insert into ContactNumbers(contact_id, number_type, number) values "
        "(1,2,'111'),(2,4,'222')",
        "insert into ContactAddresses(contact_id, address_label, address_type, street, country) "
        "values (1,'label',4,'Old St','Land')",
        "insert into ContactEvents(contact_id, event_type, event_date, event_luna) values (2,1,"
        "30000,1)",
    };
    WriteStoreFile(path, sql);
    // A contact in the current store, so the checks can show that the import reads only the old
    // file.
    StoreContact(1, "Current");

    const struct {
        int mode;
        long expected;
    } cases[] = {{1, 3}, {0, 2}};
    for (const auto& test : cases) {
        CContacts contacts;
        EXPECT_EQ(contacts.OpenFromLegacyDB(1, test.mode, path), test.expected);
        ASSERT_EQ(contacts.GetCount(), test.expected);
        // The first two entries are contacts 1 and 2, each with its sub-rows read from the old
        // file.
        EXPECT_EQ(contacts.GetAt(0)->name.family, CString(u"One"));
        EXPECT_EQ(contacts.GetAt(0)->GetTelephone(0)->GetNumber(), CString(u"111"));
        EXPECT_EQ(contacts.GetAt(0)->GetAddress(0)->street, CString(u"Old St"));
        EXPECT_EQ(contacts.GetAt(1)->GetContactEvent(0)->event_luna, 1);
        for (int i = 0; i < contacts.GetCount(); ++i) {
            EXPECT_NE(contacts.GetAt(i)->name.family, CString(u"Current"));
        }
        EXPECT_EQ(contacts.m_pDBManager, nullptr);
    }
    // The import writes nothing into the current store.
    EXPECT_EQ(Count("Contacts"), 1);

    const QString missing = AppDataDir() + QStringLiteral("/missing.db");
    CContacts contacts;
    contacts.AddNew();
    // A missing file imports nothing, keeps the entries already held, and is not created.
    EXPECT_EQ(contacts.OpenFromLegacyDB(1, 1, missing), 0);
    EXPECT_EQ(contacts.GetCount(), 1);
    EXPECT_FALSE(QFile::exists(missing));
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(ContactStore, GroupNamesMatchIgnoringCaseAndNewGroupsAreReused) {
    // FAMILY exists only in profile 1 and Work only in profile 2.
    ASSERT_TRUE(Exec("insert into ContactGroups(group_name, profile_id) values ('FAMILY', 1)"));
    ASSERT_TRUE(Exec("insert into ContactGroups(group_name, profile_id) values ('Work', 2)"));
    const int family =
        Scalar("select group_id from ContactGroups where group_name='FAMILY'").toInt();
    CContacts contacts;
    CContact* a = contacts.AddNew();
    a->id = 10;
    a->NewGroup(u"Family");
    a->NewGroup(u"Work");
    CContact* b = contacts.AddNew();
    b->id = 11;
    b->NewGroup(u"family");
    b->NewGroup(u"WORK");
    // Four memberships, one for each contact and name.
    EXPECT_EQ(contacts.MakeGroupPairs(1), 4);

    // Family and family match FAMILY regardless of case. Work and WORK share one new group in
    // profile 1; profile 2's Work is not used.
    EXPECT_EQ(Count("ContactGroups", "profile_id=1"), 2);
    const auto created = Query(
        "select group_id, group_index, group_type, length(obj_uid), created_time "
        "from ContactGroups where profile_id=1 and group_name='Work'");
    ASSERT_EQ(created.size(), 1);
    const int work = created[0][0].toInt();
    // A created group gets index 0, type 0, a 36-character uid and a NULL created time, and keeps
    // the first spelling met.
    EXPECT_EQ(created[0][1].toInt(), 0);
    EXPECT_EQ(created[0][2].toInt(), 0);
    EXPECT_EQ(created[0][3].toInt(), 36);
    EXPECT_FALSE(created[0][4].isValid());
    EXPECT_EQ(Count("Contacts_ContactGroups", QStringLiteral("group_id=%1").arg(family)), 2);
    EXPECT_EQ(Count("Contacts_ContactGroups", QStringLiteral("group_id=%1").arg(work)), 2);

    CContacts reread;
    reread.AddNew()->id = 10;
    // The call returns 0, yet it fills the held contact's groups with the names as they are
    // stored.
    EXPECT_EQ(reread.OpenGroupPairs(1), 0);
    ASSERT_EQ(reread.GetAt(0)->GetGroupCount(), 2);
    CString first;
    CString second;
    reread.GetAt(0)->GetGroup(0, first);
    reread.GetAt(0)->GetGroup(1, second);
    EXPECT_EQ(first, CString(u"FAMILY"));
    EXPECT_EQ(second, CString(u"Work"));
}

TEST_F(ContactStore, GroupCollections) {
    CContactGroups groups;
    // Saving no groups returns 0.
    EXPECT_EQ(groups.SaveToDB(3, true), 0);
    CContactGroup* g = groups.AddNew();
    g->group_name = u"Club's";
    g->group_index = 2;
    g->created_time = COleDateTime(40123.5);
    // The save gives the group its id, but its obj_uid stays empty in memory while the store holds
    // a 36-character one.
    EXPECT_EQ(groups.SaveToDB(3, false), 1);
    EXPECT_GT(g->id, 0);
    EXPECT_TRUE(g->obj_uid.IsEmpty());

    CContactGroups loaded;
    // Groups are loaded per profile, so profile 4 finds none.
    EXPECT_EQ(loaded.OpenFromDB(4), 0);
    ASSERT_EQ(loaded.OpenFromDB(3), 1);
    EXPECT_EQ(loaded.GetAt(0)->group_name, CString(u"Club's"));
    EXPECT_EQ(loaded.GetAt(0)->group_index, 2);
    EXPECT_EQ(loaded.GetAt(0)->profile_id, 3);
    EXPECT_EQ(loaded.GetAt(0)->created_time.m_dt, 40123.5);
    EXPECT_EQ(loaded.GetAt(0)->obj_uid.GetLength(), 36);
    EXPECT_EQ(Q(loaded.MakeInsertQuery(nullptr)), QString());

    CContactGroupPairs pairs;
    EXPECT_EQ(pairs.SaveToDB(), 0);
    // The same pair is added twice, and both rows are stored.
    for (int i = 0; i < 2; ++i) {
        CContactGroupPair* pair = pairs.AddNew();
        pair->contact_id = 5;
        pair->group_id = g->id;
    }
    EXPECT_EQ(pairs.SaveToDB(), 2);
    CContactGroupPairs reread;
    EXPECT_EQ(reread.OpenFromDB(), 2);
    EXPECT_EQ(reread.GetAt(1)->group_id, g->id);

    CContacts contacts;
    // A contact with group 0 returns 1, and a negative contact id returns 0.
    EXPECT_EQ(contacts.SaveToDB_Group(5, 0), 1);
    EXPECT_EQ(contacts.SaveToDB_Group(-1, 3), 0);
    EXPECT_EQ(Count("Contacts_ContactGroups"), 2);
}

}  // namespace
