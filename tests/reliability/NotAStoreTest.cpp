// A store file that is not a store: random bytes, a text file and a store cut
// short at several points (an empty file is a creation that did not finish:
// see FirstOpenTest). Every operation of every store
// returns its failure result, nothing crashes, and the file keeps every byte;
// the zpdata tool says what is wrong in one line.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <functional>
#include <random>

#include "reliability/RecordSamples.h"
#include "rovurizadu/DBControl.h"
#include "reliability/StoreChecks.h"
#include "support/TestStore.h"

namespace {

// The fixed seed gives the same 8192 bytes on every run, so a failure reproduces; each byte is the
// low eight bits of one draw.
QByteArray RandomBytes() {
    std::mt19937 random(77u);
    QByteArray bytes;
    for (int i = 0; i < 8192; ++i) bytes.append(static_cast<char>(random() & 0xFF));
    return bytes;
}

// 200 copies of one line of separators and both kinds of quote: plain text of about 5.8 KB with no
// binary content.
QByteArray TextFile() {
    QByteArray text;
    for (int i = 0; i < 200; ++i) text += "name;phone;'quoted';\"double\"\n";
    return text;
}

// A real store with a few hundred contacts, cut to `fraction` of its length
// plus `bytes`.
std::function<QByteArray(const QString&)> Truncated(double fraction, int bytes) {
    // Order matters: the store at the store path is first filled through the library, then read
    // whole, then cut; on a 100000-byte file, (0.5, 0) keeps 50000 bytes and (1.0, -4096) keeps
    // 95904.
    return [fraction, bytes](const QString& path) {
        {
            // The inner scope ends the collection before the idle connections are closed and the
            // file is read.
            CContacts contacts;
            for (int i = 0; i < 300; ++i) samples::FillContact(*contacts.AddNew(), i, CString());
            EXPECT_EQ(contacts.SaveToDB(1, 0, true), 300);
        }
        // The file as a process that has ended leaves it.
        DBControl::closeIdleConnections();
        const QByteArray whole = FileBytes(path);
        // More than sixteen 4096-byte pages, so every cut in kBadFiles, from 50 bytes up to one
        // page short of the end, falls strictly inside the file.
        EXPECT_GT(whole.size(), 16 * 4096);
        return whole.left(static_cast<int>(whole.size() * fraction) + bytes);
    };
}

// The store path is passed in because the truncated kinds build a real store there before cutting
// it; name becomes the test-name suffix and the printed label.
struct BadFile {
    const char* name;
    std::function<QByteArray(const QString& storePath)> bytes;
};

const BadFile kBadFiles[] = {
    {"random_bytes", [](const QString&) { return RandomBytes(); }},
    {"text", [](const QString&) { return TextFile(); }},
    {"store_cut_to_50_bytes", Truncated(0.0, 50)},
    {"store_cut_to_one_page", Truncated(0.0, 4096)},
    {"store_cut_in_half", Truncated(0.5, 0)},
    {"store_one_page_short", Truncated(1.0, -4096)},
};

// Found by googletest through argument lookup, so failure messages show the file's name rather
// than the raw struct.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

// One operation of the exported interface and the result it must give on a
// file that is not a store (trash and delete always answer 1).
struct Operation {
    const char* name;
    // Compared with run's return value for every bad file: 0 for loads, -1 for saves, 1 for trash
    // and delete.
    long failure;
    // Only the two import operations use the path, as their legacy source, so they also read the
    // bad file directly.
    std::function<long(const QString& badPath)> run;
};

// Filled once on the first call and shared by every trash and delete operation; being static, the
// array outlives each call that takes it by reference.
CStringArray& SomeIds() {
    static CStringArray ids;
    if (ids.GetSize() == 0) {
        ids.Add(u"1");
        ids.Add(u"2");
    }
    return ids;
}

// Built once on the first call; each save entry first creates one filled record, so the save has
// real work to refuse.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"contacts load", 0, [](const QString&) { return CContacts().OpenFromDB(1, 1); }},
        {"contacts load live", 0, [](const QString&) { return CContacts().OpenFromDB(1, 0); }},
        {"contacts load changed", 0,
         [](const QString&) { return CContacts().OpenFromDBWithLastSync(1, 0.0); }},
        {"contacts import", 0,
         [](const QString& bad) { return CContacts().OpenFromLegacyDB(1, 1, bad); }},
        {"contacts save", -1,
         [](const QString&) {
             CContacts contacts;
             samples::FillContact(*contacts.AddNew(), 1, CString());
             return contacts.SaveToDB(1, 3, true);
         }},
        {"contacts trash", 1,
         [](const QString&) { return long(CContacts().TrashFromDB(SomeIds(), 1)); }},
        {"contacts delete", 1,
         [](const QString&) { return long(CContacts().DeleteFromDB(SomeIds(), 1)); }},
        {"contacts delete profile", 1,
         [](const QString&) { return long(CContacts().DeleteFromDB(1)); }},
        {"contacts group pairs", 0, [](const QString&) { return CContacts().OpenGroupPairs(1); }},
        {"calendar load", 0, [](const QString&) { return CCalendars().OpenFromDB(1, 1, 1); }},
        {"calendar load changed", 0,
         [](const QString&) { return CCalendars().OpenFromDBWithLastSync(1, 2, 0.0); }},
        {"calendar import", 0,
         [](const QString& bad) { return CCalendars().OpenFromLegacyDB(1, 1, 1, bad); }},
        {"calendar save", -1,
         [](const QString&) {
             CCalendars items;
             samples::FillCalendar(*items.AddNew(), 1, CString());
             return items.SaveToDB(1, true);
         }},
        {"calendar trash", 1,
         [](const QString&) { return long(CCalendars().TrashFromDB(0, SomeIds(), 1)); }},
        {"calendar delete", 1,
         [](const QString&) { return long(CCalendars().DeleteFromDB(0, SomeIds(), 1)); }},
        {"messages load", 0, [](const QString&) { return CMessages().OpenFromDB(1); }},
        {"messages save", -1,
         [](const QString&) {
             CMessages messages;
             CMessage* message = messages.AddNew();
             message->message_type = 1;
             message->message_content = u"text";
             return messages.SaveToDB(1);
         }},
        {"e-mails load", 0, [](const QString&) { return CMsgEmails().OpenFromDB(1); }},
        {"e-mails save", -1,
         [](const QString&) {
             CMsgEmails mails;
             CMsgEmail* mail = mails.AddNew();
             mail->message_type = 4;
             mail->message_title = u"title";
             return mails.SaveToDB(1);
         }},
        {"groups load", 0, [](const QString&) { return CContactGroups().OpenFromDB(1); }},
        {"groups save", -1,
         [](const QString&) {
             CContactGroups groups;
             groups.AddNew()->group_name = u"friends";
             return groups.SaveToDB(1, false);
         }},
        {"memberships load", 0, [](const QString&) { return CContactGroupPairs().OpenFromDB(); }},
        {"memberships save", -1,
         [](const QString&) {
             CContactGroupPairs pairs;
             CContactGroupPair* pair = pairs.AddNew();
             pair->contact_id = 1;
             pair->group_id = 2;
             return pairs.SaveToDB();
         }},
        {"outlook log", 0,
         [](const QString&) { return COutlookLogs(1).OpenFromDB(u"OutlookContactLog"); }},
        {"sync backups", 0, [](const QString&) { return CSyncBackups().OpenFromDB(); }},
    };
    return operations;
}

class NotAStoreTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // Lays the bad file where the store belongs and returns its bytes.
    QByteArray LayBadFile() {
        // The directory must exist before the bytes are built, because the truncated kinds save a
        // real store into it.
        QDir().mkpath(AppDataDir() + QStringLiteral("/ZP"));
        // For the truncated kinds this call also creates and fills the store; the remove and write
        // below then replace it with the cut bytes.
        const QByteArray bytes = GetParam().bytes(StorePath());
        QFile::remove(StorePath());
        WriteFileBytes(StorePath(), bytes);
        // The schema script has not run in this process yet: the worst case,
        // in which a manager would run it on whatever it opened.
        PimsDBManager::s_bTablesCreated = false;
        return bytes;
    }
};

TEST_P(NotAStoreTest, EveryOperationFailsAndTheFileStaysAsItWas) {
    const QByteArray bytes = LayBadFile();
    // Checks that the bytes really landed; otherwise a silent WriteFileBytes failure would make
    // every later comparison meaningless.
    ASSERT_EQ(FileBytes(StorePath()), bytes);
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        EXPECT_EQ(operation.run(StorePath()), operation.failure);
        // Compared after each operation, so the ASSERT stops at the first operation that touched
        // the file, and the scoped trace names it.
        ASSERT_EQ(FileBytes(StorePath()), bytes) << "the file was changed";
    }
    // LayBadFile sets the flag to false, so it can only be true here if an operation ran the
    // schema script during the loop.
    EXPECT_FALSE(PimsDBManager::s_bTablesCreated)
        << "the schema script ran on a file that is not a store";
}

#ifdef ZPDATA_EXECUTABLE
TEST_P(NotAStoreTest, ZpdataInfoSaysWhatIsWrongInOneLine) {
    const QByteArray bytes = LayBadFile();
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the tool at the test's data directory, so it finds the bad file at StorePath.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), AppDataDir());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ZPDATA_EXECUTABLE), {QStringLiteral("info")});
    // A hung tool fails here after sixty seconds instead of blocking the suite.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    // Exactly one newline on standard error means a single-line message; the check below requires
    // it to name the file.
    EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(StorePath())) << error.toStdString();
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    EXPECT_EQ(FileBytes(StorePath()), bytes);
}
#endif

// Test names take BadFile::name as suffix, e.g.
// Files/NotAStoreTest.EveryOperationFailsAndTheFileStaysAsItWas/store_cut_in_half, so names must
// stay letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, NotAStoreTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
