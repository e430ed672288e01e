// A store that cannot be written: its folder read-only, or its file system
// full. Saves return -1, loads still read what is stored, nothing crashes and
// the store stays sound, with every record whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reliability/ChildProcess.h"
#include "reliability/RecordSamples.h"
#include "reliability/StoreChecks.h"
#include "support/TestStore.h"

namespace {

constexpr int kProfile = 1;

class FaultyDiskTest : public StoreTest {
protected:
    // A few records of every kind in profile kProfile.
    void FillStore(int contacts, int items, int messages, const CString& text = CString()) {
        CContacts contactList;
        for (int i = 0; i < contacts; ++i)
            samples::FillContact(*contactList.AddNew(), m_nextIndex++, text);
        if (contacts > 0)
            ASSERT_EQ(contactList.SaveToDB(kProfile, 0, true), contacts);
        CCalendars itemList;
        for (int i = 0; i < items; ++i)
            samples::FillCalendar(*itemList.AddNew(), m_nextIndex++, text);
        if (items > 0)
            ASSERT_EQ(itemList.SaveToDB(kProfile, true), items);
        CMessages messageList;
        for (int i = 0; i < messages; ++i) {
            CMessage* message = messageList.AddNew();
            message->message_type = 1;
            message->message_content = CString(u"message") + text;
            message->NewNumber(u"0123", 1);
        }
        if (messages > 0)
            ASSERT_EQ(messageList.SaveToDB(kProfile), messages);
    }

    // Every stored sample record is whole.
    void ExpectWholeRecords(const CString& text, int contacts, int items) {
        const LoadedRecords loadedContacts = LoadContacts(kProfile);
        EXPECT_EQ(loadedContacts.byIndex.size(), contacts);
        for (auto it = loadedContacts.byIndex.cbegin(); it != loadedContacts.byIndex.cend(); ++it)
            EXPECT_EQ(it.value(), samples::ContactFingerprint(it.key(), text)) << it.key();
        const LoadedRecords loadedItems = LoadCalendar(kProfile);
        EXPECT_EQ(loadedItems.byIndex.size(), items);
        for (auto it = loadedItems.byIndex.cbegin(); it != loadedItems.byIndex.cend(); ++it)
            EXPECT_EQ(it.value(), samples::CalendarFingerprint(it.key(), text)) << it.key();
    }

    int m_nextIndex = 0;
};

// Root writes whatever the permission bits say, so the operations run in a
// child process that gives up root first.
TEST_F(FaultyDiskTest, ReadOnlyFolderFailsSavesAndStillLoads) {
    CreateStore();
    FillStore(3, 2, 2);
    CloseStore();
    ASSERT_FALSE(QFile::exists(StorePath() + QStringLiteral("-wal")));
    const QByteArray before = FileBytes(StorePath());
    const QString folder = AppDataDir() + QStringLiteral("/ZP");
    ASSERT_EQ(chmod(QFile::encodeName(StorePath()).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(chmod(QFile::encodeName(AppDataDir()).constData(), 0555), 0);

    QMap<QByteArray, long> results;
    {
        ChildProcess child({QStringLiteral("operations"), QString::number(kProfile)});
        ASSERT_TRUE(child.Started());
        QByteArray line;
        while (child.ReadLine(line)) {
            const int space = line.indexOf(' ');
            results.insert(line.left(space),
                           line.mid(space + 1) == "yes" ? 1 : line.mid(space + 1).toLong());
        }
        EXPECT_FALSE(child.Wait()) << "the child process crashed";
    }
    chmod(QFile::encodeName(AppDataDir()).constData(), 0755);
    chmod(QFile::encodeName(folder).constData(), 0755);
    chmod(QFile::encodeName(StorePath()).constData(), 0644);
    if (results.value("unprivileged", 0) != 1)
        GTEST_SKIP() << "cannot run a process without root's rights to write anywhere";

    const struct {
        const char* operation;
        long expected;
    } expectations[] = {
        {"load-contacts", 3},  {"save-contacts", -1}, {"load-calendar", 2},
        {"save-calendar", -1}, {"load-messages", 2},  {"save-messages", -1},
    };
    for (const auto& expectation : expectations) {
        ASSERT_TRUE(results.contains(expectation.operation)) << expectation.operation;
        EXPECT_EQ(results.value(expectation.operation), expectation.expected)
            << expectation.operation;
    }
    EXPECT_EQ(FileBytes(StorePath()), before);
    EXPECT_EQ(IntegrityCheck(StorePath()), QStringLiteral("ok"));
}

// A file system of its own, small enough to fill; mounting one needs root.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallFileSystem() {
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

TEST_F(FaultyDiskTest, FullDiskFailsSavesAndKeepsTheStoreSound) {
    const QString small = AppDataDir() + QStringLiteral("/small");
    SmallFileSystem fileSystem(small);
    if (!fileSystem.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    ASSERT_TRUE(QFile::copy(AppDataDir() + QStringLiteral("/create_table.sql"),
                            small + QStringLiteral("/create_table.sql")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(small));
    PimsDBManager::s_bTablesCreated = false;

    // Records whose texts fill the disk after a few of them.
    const CString bulky(QString(4000, QLatin1Char('x')));
    FillStore(2, 2, 1, bulky);
    if (HasFatalFailure())
        return;
    int contacts = 2;
    int items = 2;
    {
        CContacts big;
        for (int i = 0; i < 40; ++i) samples::FillContact(*big.AddNew(), m_nextIndex++, bulky);
        EXPECT_EQ(big.SaveToDB(kProfile, 0, true), -1);
        // The contacts saved before the disk filled up stay, each whole.
        for (int i = 0; i < big.GetCount() && big.GetAt(i)->id > 0; ++i) ++contacts;
    }
    {
        CCalendars big;
        for (int i = 0; i < 40; ++i) samples::FillCalendar(*big.AddNew(), m_nextIndex++, bulky);
        EXPECT_EQ(big.SaveToDB(kProfile, true), -1);
        for (int i = 0; i < big.GetCount() && big.GetAt(i)->id > 0; ++i) ++items;
    }
    {
        // More than the whole file system holds, whatever the saves above
        // left free (a failed group gives its pages back).
        const CString larger(QString(100000, QLatin1Char('x')));
        CMessages big;
        for (int i = 0; i < 60; ++i) {
            CMessage* message = big.AddNew();
            message->message_type = 1;
            message->message_content = larger;
        }
        EXPECT_EQ(big.SaveToDB(kProfile), -1);
    }
    const QString store = small + QStringLiteral("/ZP/DIDAZARE.db");
    EXPECT_EQ(IntegrityCheck(store), QStringLiteral("ok"));
    // The last record that got an id may have been rolled back with its
    // failed commit: count what the store holds, then check each is whole.
    const LoadedRecords storedContacts = LoadContacts(kProfile);
    const LoadedRecords storedItems = LoadCalendar(kProfile);
    EXPECT_GE(storedContacts.byIndex.size(), 2);
    EXPECT_LE(storedContacts.byIndex.size(), contacts);
    EXPECT_GE(storedItems.byIndex.size(), 2);
    EXPECT_LE(storedItems.byIndex.size(), items);
    ExpectWholeRecords(bulky, static_cast<int>(storedContacts.byIndex.size()),
                       static_cast<int>(storedItems.byIndex.size()));
}

}  // namespace
