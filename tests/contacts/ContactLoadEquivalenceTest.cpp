// The main contact loads read each sub-table once for the whole load. These
// tests build stores with plain SQL and check, contact by contact and entry by
// entry, that every loaded contact holds exactly what the public per-contact
// loaders give for the same store.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>

#include "contacts/ContactEntries.h"
#include "contacts/Contacts.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

namespace {

// The nine public per-contact loaders, in load order.
using SubLoader = long (CContacts::*)(int, CContact*);
const SubLoader kSubLoaders[] = {
    &CContacts::OpenFromDB_Number,       &CContacts::OpenFromDB_Email,
    &CContacts::OpenFromDB_Url,          &CContacts::OpenFromDB_Address,
    &CContacts::OpenFromDB_Nickname,     &CContacts::OpenFromDB_Messenger,
    &CContacts::OpenFromDB_Organization, &CContacts::OpenFromDB_ContactEvent,
    &CContacts::OpenFromDB_Comment,
};

// Checks every contact of `loaded` against a fresh contact filled by the
// per-contact loaders running on `reference` (whose manager is the store
// to read); returns the number of rows those loaders read.
long ExpectSameAsPerContact(CContacts& loaded, CContacts& reference) {
    long rows = 0;
    for (int i = 0; i < loaded.GetCount(); ++i) {
        const CContact* contact = loaded.GetAt(i);
        CContact expected;
        for (SubLoader load : kSubLoaders) rows += (reference.*load)(contact->id, &expected);
        const QStringList want = EntryLines(expected);
        EXPECT_EQ(EntryLines(*contact), want) << "contact " << i << " (id " << contact->id << ")";
    }
    return rows;
}

class ContactLoadEquivalence : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }

    int AddContact(int profile, const QString& family, int isDeleted, double created) {
        EXPECT_TRUE(Exec(QStringLiteral("insert into Contacts(family_name, profile_id, "
                                        "is_deleted, created_time, modified_time) values "
                                        "('%1', %2, %3, %4, %4)")
                             .arg(family)
                             .arg(profile)
                             .arg(isDeleted)
                             .arg(created, 0, 'f', 1)));
        return Scalar(QStringLiteral("select max(contact_id) from Contacts")).toInt();
    }

    // Rows of every sub-table for `id` (see SubTableRows).
    void AddRows(int id, const QString& tag, int rowId = 0) {
        for (const QString& sql : SubTableRows(id, tag, rowId)) EXPECT_TRUE(Exec(sql));
    }
};

TEST_F(ContactLoadEquivalence, EveryLoadGivesThePerContactEntries) {
    const int a = AddContact(1, "A", 0, 40000);
    const int b = AddContact(1, "B", 0, 40010);
    const int trashed = AddContact(1, "T", 1, 40020);
    const int empty = AddContact(1, "E", 0, 40030);
    const int foreign = AddContact(2, "F", 0, 40040);
    // Interleaved across contacts, with explicit ids that run against the
    // insertion order, duplicates, NULLs and rows of contacts not loaded.
    AddRows(b, "b1", 500);
    AddRows(a, "a1", 900);
    AddRows(foreign, "f1");
    AddRows(a, "a2", 20);
    AddRows(trashed, "t1");
    AddRows(b, "b2");
    AddRows(a, "a2");  // the same entries again
    AddRows(999, "orphan");
    ASSERT_TRUE(Exec(
        QStringLiteral(
            "insert into ContactNumbers(contact_id, number_type, number) values (%1, NULL, NULL)")
            .arg(a)));
    ASSERT_TRUE(Exec(QStringLiteral("insert into ContactEvents(contact_id, event_type, "
                                    "event_date, event_luna) values (%1, 2, NULL, NULL)")
                         .arg(b)));
    ASSERT_TRUE(Exec(QStringLiteral("insert into ContactNicknames(nickname_id, contact_id, "
                                    "nickname) values (1, %1, '')")
                         .arg(b)));

    // The keyed select returns a contact's rows in row id order, not in the
    // order they were inserted.
    const QList<QList<QVariant>> keyed =
        Query(QStringLiteral("select number from ContactNumbers where contact_id = %1").arg(a));
    const QList<QList<QVariant>> byRowId = Query(
        QStringLiteral("select number from ContactNumbers where contact_id = %1 order by number_id")
            .arg(a));
    EXPECT_EQ(keyed, byRowId);
    ASSERT_EQ(byRowId.size(), 4);
    EXPECT_EQ(byRowId[0][0].toString(), QStringLiteral("a2"));

    const struct {
        const char* name;
        std::function<long(CContacts&)> load;
        QList<int> ids;
    } cases[] = {
        {"all", [](CContacts& c) { return c.OpenFromDB(1, 1); }, {a, b, trashed, empty}},
        {"live", [](CContacts& c) { return c.OpenFromDB(1, 0); }, {a, b, empty}},
        {"other profile", [](CContacts& c) { return c.OpenFromDB(2, 1); }, {foreign}},
        {"changed",
         [](CContacts& c) { return c.OpenFromDBWithLastSync(1, 40005.0); },
         {b, trashed, empty}},
        {"never synced",
         [](CContacts& c) { return c.OpenFromDBWithLastSync(1, 0.0); },
         {a, b, trashed, empty}},
        {"nothing changed", [](CContacts& c) { return c.OpenFromDBWithLastSync(1, 50000.0); }, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CContacts loaded;
        EXPECT_EQ(test.load(loaded), test.ids.size());
        QList<int> ids;
        for (int i = 0; i < loaded.GetCount(); ++i) ids << loaded.GetAt(i)->id;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, test.ids);

        CContacts reference;
        reference.m_pDBManager = new PimsDBManager();
        const long rows = ExpectSameAsPerContact(loaded, reference);
        QStringList idTexts;
        for (int id : test.ids) idTexts << QString::number(id);
        long long stored = 0;
        for (const char* table : {"ContactNumbers", "ContactEmails", "ContactUrls",
                                  "ContactAddresses", "ContactNicknames", "ContactMessengers",
                                  "ContactOrganizations", "ContactEvents", "ContactComments"}) {
            stored += Count(QString::fromLatin1(table),
                            QStringLiteral("contact_id in (%1)").arg(idTexts.join(',')));
        }
        EXPECT_EQ(rows, stored);
    }
}

// Another program's store, or an old file, with indexes of several columns
// on the sub-tables: a keyed select then returns a contact's rows in the
// index's order, and every load gives that order too.
TEST_F(ContactLoadEquivalence, IndexesOfSeveralColumnsGiveTheKeyedSelectsOrder) {
    const int a = AddContact(1, "A", 0, 40000);
    const int b = AddContact(1, "B", 0, 40010);
    for (const char* tag : {"333", "111", "222"}) {
        AddRows(a, QString::fromLatin1(tag));
        AddRows(b, QStringLiteral("b") + QString::fromLatin1(tag));
    }
    const struct {
        const char* table;
        const char* column;
    } indexes[] = {{"ContactNumbers", "number"},         {"ContactEmails", "email_address"},
                   {"ContactUrls", "url_address"},       {"ContactAddresses", "street"},
                   {"ContactNicknames", "nickname"},     {"ContactMessengers", "messenger_address"},
                   {"ContactOrganizations", "org_name"}, {"ContactEvents", "custom_subtype"},
                   {"ContactComments", "comment"}};
    for (const auto& index : indexes) {
        const QString table = QString::fromLatin1(index.table);
        ASSERT_TRUE(Exec(QStringLiteral("drop index idx_%1_contact").arg(table.toLower())));
        ASSERT_TRUE(Exec(QStringLiteral("create index %1_by_value on %1(contact_id, %2)")
                             .arg(table, QString::fromLatin1(index.column))));
    }
    const QList<QList<QVariant>> keyed =
        Query(QStringLiteral("select number from ContactNumbers where contact_id = %1").arg(a));
    ASSERT_EQ(keyed.size(), 3);
    ASSERT_EQ(keyed[0][0].toString(), QStringLiteral("111")) << "the keyed select walks the index";

    const QString oldFile = AppDataDir() + QStringLiteral("/old.db");
    CloseStore();
    ASSERT_TRUE(QFile::copy(StorePath(), oldFile));
    const struct {
        const char* name;
        std::function<long(CContacts&)> load;
        bool legacy;
    } cases[] = {
        {"all", [](CContacts& c) { return c.OpenFromDB(1, 1); }, false},
        {"live", [](CContacts& c) { return c.OpenFromDB(1, 0); }, false},
        {"changed", [](CContacts& c) { return c.OpenFromDBWithLastSync(1, 1.0); }, false},
        {"legacy", [&](CContacts& c) { return c.OpenFromLegacyDB(1, 1, oldFile); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CContacts loaded;
        ASSERT_EQ(test.load(loaded), 2);
        CContacts reference;
        reference.m_pDBManager = test.legacy
                                     ? new PimsDBManager(oldFile, DBControl::kLegacyConnection)
                                     : new PimsDBManager();
        EXPECT_EQ(ExpectSameAsPerContact(loaded, reference), 2 * 3 * 9);
        const CContact* first = loaded.GetAt(0)->id == a ? loaded.GetAt(0) : loaded.GetAt(1);
        ASSERT_EQ(first->GetTelephoneCount(), 3);
        EXPECT_EQ(first->GetTelephone(0)->GetNumber(), CString(u"111"));
        EXPECT_EQ(first->GetTelephone(2)->GetNumber(), CString(u"333"));
    }
}

// An old file as another program left it: no indexes, no key constraint on
// Contacts (the same id twice, ids that are NULL, text, real or beyond 32
// bits), sub-tables missing, one without row ids and one whose key column
// has no declared type and holds text and real keys.
TEST_F(ContactLoadEquivalence, LegacyFileGivesThePerContactEntries) {
    auto create = [](const char16_t* table, const ColumnList& list, const QString& keyType,
                     const QString& suffix = QString()) {
        QStringList defs;
        for (const ColumnInfo& column : list) {
            const QString name = CString(column.name).ToQString();
            QString type = column.kind == kText   ? QStringLiteral(" TEXT")
                           : column.kind == kReal ? QStringLiteral(" REAL")
                                                  : QStringLiteral(" INTEGER");
            if (column.key == kReference || (list.begin() == &column && table == tables::Contacts))
                type = keyType;
            if (column.key == kRowId && table != tables::Contacts)
                type += QStringLiteral(" PRIMARY KEY");
            defs << name + type;
        }
        return QStringLiteral("CREATE TABLE %1 (%2)%3")
            .arg(CString(table).ToQString(), defs.join(','), suffix);
    };
    const QString path = AppDataDir() + QStringLiteral("/old.db");
    const QString integer = QStringLiteral(" INTEGER");
    WriteStoreFile(
        path,
        {create(tables::Contacts, columns::Contacts, QString()),
         create(tables::ContactNumbers, columns::ContactNumbers, integer),
         create(tables::ContactUrls, columns::ContactUrls, integer),
         create(tables::ContactAddresses, columns::ContactAddresses, integer),
         create(tables::ContactNicknames, columns::ContactNicknames, QString()),
         create(tables::ContactMessengers, columns::ContactMessengers, integer),
         create(tables::ContactOrganizations, columns::ContactOrganizations, integer,
                QStringLiteral(" WITHOUT ROWID")),
         create(tables::ContactComments, columns::ContactComments, integer),
         "insert into Contacts(contact_id, family_name, profile_id, is_deleted) values "
         "(2,'Two',1,0),(1,'One',1,0),(2,'Two again',1,0),(NULL,'Null',1,0),('x','Text',1,0),"
         "(3.5,'Real',1,0),(4294967303,'Wide',1,0),(0,'Zero',2,0),(5,'Trashed',1,1),"
         "(6,'Other',2,0)",
         "insert into ContactNumbers(number_id, contact_id, number_type, number) values "
         "(10,2,1,'2a'),(3,1,1,'1a'),(7,2,2,'2b'),(8,0,1,'0a'),(9,5,1,'5a'),(1,6,1,'6a'),"
         "(11,1,1,NULL),(12,4294967303,1,'wide'),(13,7,1,'seven')",
         "insert into ContactUrls(contact_id, url_type, url_address) values (1,1,'u1'),"
         "(1,2,'u1')",
         "insert into ContactAddresses(contact_id, address_type, street) values (2,1,'s2'),"
         "(0,1,'s0')",
         "insert into ContactNicknames(contact_id, nickname) values (1,'int'),('1','text'),"
         "(1.0,'real'),(2,'two'),('x','x')",
         "insert into ContactMessengers(contact_id, messenger_type, messenger_address) values "
         "(2,1,'m2')",
         "insert into ContactOrganizations(org_id, contact_id, org_type, org_name) values "
         "(2,1,1,'o1'),(1,1,2,'o0')",
         "insert into ContactComments(contact_id, comment) values (1,'c1'),(2,'c2'),(1,'c3')"});

    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        CContacts loaded;
        const long count = loaded.OpenFromLegacyDB(1, mode, path);
        EXPECT_EQ(count, mode == 1 ? 8 : 7);
        ASSERT_EQ(loaded.GetCount(), count);
        EXPECT_EQ(loaded.m_pDBManager, nullptr);

        CContacts reference;
        reference.m_pDBManager =
            new PimsDBManager(path, QStringLiteral("LegacyDB_Contact_Calendar_Import"));
        EXPECT_GT(ExpectSameAsPerContact(loaded, reference), 20);
        // The contact read twice gets its entries each time; the tables
        // missing from the file leave every contact without those entries.
        EXPECT_EQ(EntryLines(*loaded.GetAt(0)), EntryLines(*loaded.GetAt(2)));
        EXPECT_EQ(loaded.GetAt(1)->GetCommentCount(), 2);
        // Ids read as 0 (NULL, text, real) and a 64-bit id read as its low
        // 32 bits take the rows stored under those ids.
        for (int i : {3, 4, 5}) {
            ASSERT_EQ(loaded.GetAt(i)->GetTelephoneCount(), 1);
            EXPECT_EQ(loaded.GetAt(i)->GetTelephone(0)->GetNumber(), CString(u"0a"));
        }
        ASSERT_EQ(loaded.GetAt(6)->GetTelephoneCount(), 1);
        EXPECT_EQ(loaded.GetAt(6)->GetTelephone(0)->GetNumber(), CString(u"seven"));
        EXPECT_EQ(loaded.GetAt(1)->GetOrganizationCount(), 2);
        for (int i = 0; i < loaded.GetCount(); ++i) {
            EXPECT_EQ(loaded.GetAt(i)->GetEmailCount(), 0);
            EXPECT_EQ(loaded.GetAt(i)->GetContactEventCount(), 0);
        }
    }
}

}  // namespace
