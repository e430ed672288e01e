// Stores made by an earlier release, and the layout version: a store without
// a version is stamped as version 1, upgrade steps run in one transaction or
// not at all, a store of a newer layout is refused unchanged, and the frozen
// store of release 0.1.0 opens with every record as that release listed it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ZPDataMgr.h>

#include "storage/Migrations.h"
#include "support/TestStore.h"

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MigrationsTest : public StoreTest {
protected:
    int Version() { return Scalar(QStringLiteral("PRAGMA user_version")).toInt(); }
};

// A manager made with no store present creates the tables and stamps the current version, 4.
TEST_F(MigrationsTest, ANewStoreHasTheCurrentVersion) {
    PimsDBManager manager;
    ASSERT_TRUE(PimsDBManager::s_bTablesCreated) << manager.LastError().toStdString();
    EXPECT_EQ(migrations::CurrentVersion(), 4);
    EXPECT_EQ(Version(), migrations::CurrentVersion());
}

// What 0.1.0 and hosts that ran the schema script themselves made: the
// tables, no version.
TEST_F(MigrationsTest, AStoreWithoutAVersionIsStampedAndKeepsItsRecords) {
    CreateStore();
    // Setting the version to 0 makes the store look like one with no version, as 0.1.0 left it.
    ASSERT_TRUE(Exec(QStringLiteral("PRAGMA user_version = 0")));
    ASSERT_TRUE(
        Exec(QStringLiteral("insert into Contacts(family_name, profile_id) values "
                            "('Old', 1)")));
    // Closing the store and resetting the static flag makes the next manager open the file and run
    // its setup as a new process would.
    CloseStore();
    PimsDBManager::s_bTablesCreated = false;
    {
        PimsDBManager manager;
        ASSERT_TRUE(PimsDBManager::s_bTablesCreated) << manager.LastError().toStdString();
        // UpgradedFrom gives the version found before an upgrade: 0 here, and -1 when the store
        // was already current, as shown at the end of this test.
        EXPECT_EQ(manager.UpgradedFrom(), 0);
    }
    EXPECT_EQ(Version(), migrations::CurrentVersion());
    // The three tables later versions add must all exist after the upgrade.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and "
                                    "name in ('ContactExtensions', 'DavCollections', 'DavItems')"))
                  .toInt(),
              3);
    CContacts contacts;
    // OpenFromDB returns the number of contacts loaded, here the one 'Old' row.
    ASSERT_EQ(contacts.OpenFromDB(1, 1), 1);
    EXPECT_EQ(contacts.GetAt(0)->name.family, CString(u"Old"));
    // The next process finds it current.
    PimsDBManager::s_bTablesCreated = false;
    PimsDBManager again;
    EXPECT_EQ(again.UpgradedFrom(), -1);
}

TEST_F(MigrationsTest, AStoreOfANewerLayoutIsRefusedAndLeftUnchanged) {
    CreateStore();
    ASSERT_TRUE(
        Exec(QStringLiteral("insert into Contacts(family_name, profile_id) values "
                            "('Future', 1)")));
    ASSERT_TRUE(
        Exec(QStringLiteral("PRAGMA user_version = %1").arg(migrations::CurrentVersion() + 1)));
    CloseStore();
    const QByteArray before = Bytes(StorePath());
    PimsDBManager::s_bTablesCreated = false;
    {
        PimsDBManager manager;
        // The manager refuses the store. It stays closed, its error mentions a newer release, and
        // the setup flag stays false.
        EXPECT_FALSE(manager.GetDBControl()->isOpen());
        EXPECT_TRUE(manager.LastError().contains(QStringLiteral("newer release")))
            << manager.LastError().toStdString();
    }
    EXPECT_FALSE(PimsDBManager::s_bTablesCreated);
    CContacts contacts;
    // With the store refused, loading finds nothing and saving reports save_result::kFailed, so
    // nothing is written to the file.
    EXPECT_EQ(contacts.OpenFromDB(1, 1), 0);
    contacts.AddNew()->name.family = u"Now";
    EXPECT_EQ(contacts.SaveToDB(1, 0, false), save_result::kFailed);
    CloseStore();
    EXPECT_EQ(Bytes(StorePath()), before) << "not a byte of it changed";
}

// Steps of a layout that does not exist yet, to exercise the mechanism.
bool AddNickColumn(DBControl& db) {
    // Because the column is added only if missing, running this step on a store that already has
    // it succeeds, as AStepAddsOnlyWhatTheStoreLacks checks.
    return migrations::AddColumnIfMissing(db, QStringLiteral("Contacts"), QStringLiteral("nick"),
                                          QStringLiteral("TEXT"));
}
bool AddNotesTable(DBControl& db) {
    return db.execQuery(QStringLiteral("CREATE TABLE IF NOT EXISTS Notes (note TEXT)"));
}
// Always fails, since the text is not SQL, to force the whole upgrade to roll back.
bool Fails(DBControl& db) {
    return db.execQuery(QStringLiteral("this is not SQL"));
}

class UpgradeSteps : public MigrationsTest {
protected:
    void SetUp() override {
        MigrationsTest::SetUp();
        CreateStore();
        // The manager opens the store while it is current, and only then is the version lowered to
        // 1. This way only the steps passed to Upgrade run on it, through this manager's
        // connection.
        m_manager = std::make_unique<PimsDBManager>();
        // The steps under test start from the layout of release 0.1.0.
        ASSERT_TRUE(Exec(QStringLiteral("PRAGMA user_version = 1")));
    }
    void TearDown() override {
        // The manager is released before StoreTest tears down the store.
        m_manager.reset();
        MigrationsTest::TearDown();
    }
    bool HasColumn(const QString& table, const QString& column) {
        return Scalar(QStringLiteral("select count(*) from pragma_table_info('%1') where name='%2'")
                          .arg(table, column))
                   .toInt() == 1;
    }
    DBControl& Db() { return *m_manager->GetDBControl(); }
    std::unique_ptr<PimsDBManager> m_manager;
};

TEST_F(UpgradeSteps, EveryStepFromTheStoresVersionRunsAndTheVersionFollows) {
    // The arguments after the steps are their count and the target version. From version 1, both
    // steps 2 and 3 run, from comes back as 1 and the stored version becomes 3.
    const migrations::Step steps[] = {{2, AddNickColumn}, {3, AddNotesTable}};
    int from = -1;
    QString error;
    ASSERT_TRUE(migrations::Upgrade(Db(), steps, 2, 3, from, error)) << error.toStdString();
    EXPECT_EQ(from, 1);
    EXPECT_EQ(migrations::StoredVersion(Db()), 3);
    EXPECT_TRUE(HasColumn("Contacts", "nick"));
    EXPECT_TRUE(HasColumn("Notes", "note"));
    // Current: nothing runs, not even a failing step of an older version.
    const migrations::Step failing[] = {{2, Fails}, {3, Fails}};
    // The store is already at 3, so no step of version 2 or 3 runs, not even failing ones, and
    // from reports 3.
    EXPECT_TRUE(migrations::Upgrade(Db(), failing, 2, 3, from, error));
    EXPECT_EQ(from, 3);
}

// A newer schema script may already have made what a step adds.
TEST_F(UpgradeSteps, AStepAddsOnlyWhatTheStoreLacks) {
    // The column exists before the step runs, so the step must succeed without adding it again and
    // still move the version to 2.
    ASSERT_TRUE(Exec(QStringLiteral("ALTER TABLE Contacts ADD COLUMN nick TEXT")));
    const migrations::Step steps[] = {{2, AddNickColumn}};
    int from = -1;
    QString error;
    EXPECT_TRUE(migrations::Upgrade(Db(), steps, 1, 2, from, error)) << error.toStdString();
    EXPECT_EQ(migrations::StoredVersion(Db()), 2);
}

TEST_F(UpgradeSteps, AFailedStepLeavesTheOldVersionWhole) {
    const migrations::Step steps[] = {{2, AddNickColumn}, {3, Fails}};
    int from = -1;
    QString error;
    // Step 2 succeeds, then step 3 fails. The error names version 3, the version stays 1 and the
    // nick column is gone, because both steps share one transaction.
    EXPECT_FALSE(migrations::Upgrade(Db(), steps, 2, 3, from, error));
    EXPECT_TRUE(error.contains(QStringLiteral("version 3"))) << error.toStdString();
    EXPECT_EQ(migrations::StoredVersion(Db()), 1);
    EXPECT_FALSE(HasColumn("Contacts", "nick")) << "the earlier step was rolled back too";
    // A later open with working steps upgrades it.
    const migrations::Step working[] = {{2, AddNickColumn}, {3, AddNotesTable}};
    // The rolled-back store is still at 1, so working steps upgrade it to 3.
    EXPECT_TRUE(migrations::Upgrade(Db(), working, 2, 3, from, error)) << error.toStdString();
    EXPECT_EQ(migrations::StoredVersion(Db()), 3);
}

// ---------------------------------------------------------------------------
// The frozen store of release 0.1.0

QJsonArray Listing(const QString& name) {
    // Reads a JSON listing of the 0.1.0 store. A file that cannot be opened records a test failure
    // and yields an empty array.
    QFile file(QStringLiteral(ZPDATAMGR_TEST_DATA_DIR "/v0.1.0/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(file.readAll()).array();
}

QString Time(const COleDateTime& time) {
    // An invalid time becomes an empty string, so an unset time compares equal to an empty string
    // in a listing.
    return time.GetStatus() == COleDateTime::valid ? time.Format().ToQString() : QString();
}

// Contact i is compared with listing entry i, so both must be in the same order. OpenFromDB's
// return value must equal the listing's length.
void ExpectContactsAsListed(int profile) {
    SCOPED_TRACE(profile);
    const QJsonArray listed = Listing(QStringLiteral("contacts-%1.json").arg(profile));
    CContacts contacts;
    ASSERT_EQ(contacts.OpenFromDB(profile, 1), listed.size());
    // Loads the group memberships that GetGroupCount is compared against below.
    contacts.OpenGroupPairs(profile);
    // Guards against an empty listing, which would let the loop pass without checking anything.
    ASSERT_GT(listed.size(), 0);
    for (int i = 0; i < contacts.GetCount(); ++i) {
        const CContact& c = *contacts.GetAt(i);
        const QJsonObject o = listed[i].toObject();
        EXPECT_EQ(c.id, o["id"].toInt());
        EXPECT_EQ(c.is_deleted, o["is_deleted"].toInt());
        EXPECT_EQ(c.name.given.ToQString(), o["name"].toObject()["given"].toString());
        EXPECT_EQ(c.name.family.ToQString(), o["name"].toObject()["family"].toString());
        EXPECT_EQ(c.obj_uid.ToQString(), o["obj_uid"].toString());
        EXPECT_EQ(c.org_title.ToQString(), o["org_title"].toString());
        EXPECT_EQ(Time(c.created_time), o["created_time"].toString());
        const QJsonArray numbers = o["telephones"].toArray();
        ASSERT_EQ(c.GetTelephoneCount(), numbers.size());
        for (int n = 0; n < numbers.size(); ++n) {
            EXPECT_EQ(c.GetTelephone(n)->GetNumber().ToQString(),
                      numbers[n].toObject()["value"].toString());
            // The type is widened to qint64 to compare it with QJsonValue::toInteger.
            EXPECT_EQ(static_cast<qint64>(c.GetTelephone(n)->GetType()),
                      numbers[n].toObject()["type"].toInteger());
        }
        const QJsonArray emails = o["emails"].toArray();
        ASSERT_EQ(c.GetEmailCount(), emails.size());
        for (int n = 0; n < emails.size(); ++n)
            EXPECT_EQ(c.GetEmail(n)->GetEmail().ToQString(),
                      emails[n].toObject()["value"].toString());
        const QJsonArray comments = o["comments"].toArray();
        ASSERT_EQ(c.GetCommentCount(), comments.size());
        for (int n = 0; n < comments.size(); ++n)
            EXPECT_EQ(c.GetComment(n).ToQString(), comments[n].toString());
        const QJsonArray events = o["events"].toArray();
        ASSERT_EQ(c.GetContactEventCount(), events.size());
        for (int n = 0; n < events.size(); ++n)
            EXPECT_EQ(Time(c.GetContactEvent(n)->event_date),
                      events[n].toObject()["date"].toString());
        // For these lists only the counts are compared.
        EXPECT_EQ(c.GetAddressCount(), o["addresses"].toArray().size());
        EXPECT_EQ(c.GetNicknameCount(), o["nicknames"].toArray().size());
        EXPECT_EQ(c.GetOrganizationCount(), o["organizations"].toArray().size());
        EXPECT_EQ(c.GetMessengerCount(), o["messengers"].toArray().size());
        EXPECT_EQ(c.GetGroupCount(), o["groups"].toArray().size());
    }
}

// kind names the listing file, for example calendar-schedule-1.json, while type selects which
// items OpenFromDB loads.
void ExpectCalendarAsListed(int profile, const char* kind, BYTE type) {
    SCOPED_TRACE(kind);
    const QJsonArray listed =
        Listing(QStringLiteral("calendar-%1-%2.json").arg(QString::fromLatin1(kind)).arg(profile));
    CCalendars items;
    ASSERT_EQ(items.OpenFromDB(profile, type, 1), listed.size());
    ASSERT_GT(listed.size(), 0);
    for (int i = 0; i < items.GetCount(); ++i) {
        CCalendar& item = *items.GetAt(i);
        const QJsonObject o = listed[i].toObject();
        EXPECT_EQ(item.id, o["id"].toInt());
        EXPECT_EQ(item.is_deleted, o["is_deleted"].toInt());
        EXPECT_EQ(item.summary.ToQString(), o["summary"].toString());
        EXPECT_EQ(item.description.ToQString(), o["description"].toString());
        EXPECT_EQ(item.location.ToQString(), o["location"].toString());
        EXPECT_EQ(item.obj_uid.ToQString(), o["obj_uid"].toString());
        EXPECT_EQ(Time(item.start_time), o["start_time"].toString());
        const RecurrenceData* r = item.recurrence.GetRecurrenceData();
        // An item has recurrence data exactly when its listing entry's recurrence is not null. The
        // id is printed when this fails.
        ASSERT_EQ(r == nullptr, o["recurrence"].isNull()) << item.id;
        if (r != nullptr) {
            const QJsonObject listedRule = o["recurrence"].toObject();
            EXPECT_EQ(r->type, listedRule["type"].toInt());
            EXPECT_EQ(r->count, listedRule["count"].toInt());
            EXPECT_EQ(r->interval, listedRule["interval"].toInt());
        }
        COleDateTime alarm;
        // The alarm time is compared only for items that have an alarm.
        if (item.GetAlarmDateTime(alarm))
            EXPECT_EQ(Time(alarm), o["alarm"].toObject()["time"].toString()) << item.id;
        EXPECT_EQ(item.GetCategoryCount(), o["categories"].toArray().size());
    }
}

TEST_F(MigrationsTest, TheStoreOfRelease010OpensWithEveryRecordAsListedAndTakesNewOnes) {
    // The frozen 0.1.0 store is copied to the path a default manager opens. The copy gets owner
    // read and write so the upgrade can change it in place.
    ASSERT_TRUE(QDir().mkpath(AppDataDir() + QStringLiteral("/ZP")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZPDATAMGR_TEST_DATA_DIR "/v0.1.0/DIDAZARE.db"), StorePath()));
    ASSERT_TRUE(QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(Version(), 0) << "0.1.0 wrote no version";
    {
        PimsDBManager manager;
        ASSERT_TRUE(PimsDBManager::s_bTablesCreated) << manager.LastError().toStdString();
        // Opening the store upgrades it from version 0 to the current one.
        EXPECT_EQ(manager.UpgradedFrom(), 0);
    }
    EXPECT_EQ(Version(), migrations::CurrentVersion());
    // Both profiles are checked for contacts, the three calendar kinds, groups, messages and
    // emails against their listings.
    for (int profile : {1, 2}) {
        ExpectContactsAsListed(profile);
        ExpectCalendarAsListed(profile, "schedule", calendar_kind::kSchedule);
        ExpectCalendarAsListed(profile, "todo", calendar_kind::kTodo);
        ExpectCalendarAsListed(profile, "memo", calendar_kind::kMemo);
        const QJsonArray groups = Listing(QStringLiteral("groups-%1.json").arg(profile));
        CContactGroups storedGroups;
        ASSERT_EQ(storedGroups.OpenFromDB(profile), groups.size());
        for (int i = 0; i < storedGroups.GetCount(); ++i)
            EXPECT_EQ(storedGroups.GetAt(i)->group_name.ToQString(),
                      groups[i].toObject()["name"].toString());
        const QJsonArray texts = Listing(QStringLiteral("messages-%1.json").arg(profile));
        CMessages messages;
        messages.OpenFromDB(profile);
        ASSERT_EQ(messages.GetCount(), texts.size());
        for (int i = 0; i < messages.GetCount(); ++i)
            EXPECT_EQ(messages.GetAt(i)->message_content.ToQString(),
                      texts[i].toObject()["content"].toString());
        const QJsonArray mails = Listing(QStringLiteral("emails-%1.json").arg(profile));
        CMsgEmails emails;
        emails.OpenFromDB(profile);
        ASSERT_EQ(emails.GetCount(), mails.size());
        for (int i = 0; i < emails.GetCount(); ++i)
            EXPECT_EQ(emails.GetAt(i)->message_title.ToQString(),
                      mails[i].toObject()["title"].toString());
    }
    // The upgraded store takes new records.
    CContacts added;
    added.AddNew()->name.family = u"After the upgrade";
    // SaveToDB returns 1 for the one new contact, and reloading profile 2 finds the listed
    // contacts plus this one.
    ASSERT_EQ(added.SaveToDB(2, 0, false), 1);
    CContacts reloaded;
    EXPECT_EQ(reloaded.OpenFromDB(2, 1), Listing(QStringLiteral("contacts-2.json")).size() + 1);
    // SQLite's integrity check reports "ok" on the upgraded and written store.
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

}  // namespace
