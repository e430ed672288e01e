// A process killed in the middle of a save. A child process saves a few
// thousand sample records and reports each one its progress message announces;
// the test kills it with SIGKILL at a random point and then checks the store:
// it opens, SQLite finds it sound, every reported record loads back whole, and
// no record in it is half-written. Each run adds a profile to the same store,
// so later runs also start on a store that earlier kills left behind.
#include <gtest/gtest.h>

#include <QSet>

#include <random>

#include "reliability/ChildProcess.h"
#include "reliability/RecordSamples.h"
#include "reliability/StoreChecks.h"
#include "support/TestStore.h"

namespace {

struct KillKind {
    const char* name;  // the child's mode
    LoadedRecords (*load)(int profile);
    QStringList (*expected)(int index, const CString& text);
    // Rows that belong to one record outside its own tables: its Outlook log
    // entry and, for contacts, its group membership.
    QStringList perRecordCounts;
};

void PrintTo(const KillKind& kind, std::ostream* out) {
    *out << kind.name;
}

QString CountSql(const QString& sql, int profile) {
    return sql.arg(profile);
}

const KillKind kKinds[] = {
    {"contacts",
     LoadContacts,
     samples::ContactFingerprint,
     {QStringLiteral("select count(*) from OutlookContactLog where profile_id=%1"),
      QStringLiteral("select count(*) from Contacts_ContactGroups where group_id=7 and "
                     "contact_id in (select contact_id from Contacts where profile_id=%1)")}},
    {"calendar",
     LoadCalendar,
     samples::CalendarFingerprint,
     {QStringLiteral("select count(*) from OutlookCalendarLog where profile_id=%1")}},
};

constexpr int kRecordsPerChild = 2500;
constexpr int kKillsPerKind = 20;

class KillTest : public StoreTest, public ::testing::WithParamInterface<KillKind> {};

TEST_P(KillTest, EveryReportedRecordSurvivesWholeAndNoRecordIsHalfWritten) {
    const KillKind& kind = GetParam();
    CreateStore();
    std::mt19937 random(20240611u + static_cast<unsigned>(kind.name[1]));
    std::uniform_int_distribution<int> reportsBeforeKill(0, kRecordsPerChild * 3 / 4);
    std::uniform_int_distribution<int> extraDelayMicros(0, 3000);
    int killed = 0;
    int surviving = 0;
    for (int run = 0; run < kKillsPerKind; ++run) {
        SCOPED_TRACE(testing::Message() << kind.name << " run " << run);
        const int profile = 100 + run;
        ChildProcess child({QString::fromLatin1(kind.name), QStringLiteral("0"),
                            QString::number(kRecordsPerChild), QString::number(profile)});
        ASSERT_TRUE(child.Started());
        const int target = reportsBeforeKill(random);
        QSet<int> reported;
        QByteArray line;
        while (reported.size() < target && child.ReadLine(line)) {
            if (line.startsWith("saved "))
                reported.insert(line.mid(6).toInt());
        }
        // Past the last report the child is somewhere inside the next record.
        usleep(static_cast<useconds_t>(extraDelayMicros(random)));
        child.Kill();
        // Reports already in the pipe were made before the kill as well.
        while (child.ReadLine(line)) {
            if (line.startsWith("saved "))
                reported.insert(line.mid(6).toInt());
        }
        if (child.Wait())
            ++killed;

        ASSERT_EQ(IntegrityCheck(StorePath()), QStringLiteral("ok"));
        const LoadedRecords loaded = kind.load(profile);
        EXPECT_EQ(loaded.duplicates, 0);
        EXPECT_EQ(loaded.strangers, 0);
        for (int index : reported) {
            ASSERT_TRUE(loaded.byIndex.contains(index)) << "reported record " << index << " lost";
        }
        // Every stored record is whole, reported or not (the child may die
        // between a group's commit and the reports of its records, so at most
        // one group is stored unreported).
        for (auto it = loaded.byIndex.cbegin(); it != loaded.byIndex.cend(); ++it) {
            ASSERT_EQ(it.value(), kind.expected(it.key(), CString()))
                << "record " << it.key() << " is half-written";
        }
        EXPECT_LE(loaded.byIndex.size(), reported.size() + SaveGroup::kMaxRecords);
        for (const QString& sql : kind.perRecordCounts) {
            EXPECT_EQ(Scalar(CountSql(sql, profile)).toLongLong(), loaded.byIndex.size())
                << sql.toStdString();
        }
        surviving += static_cast<int>(loaded.byIndex.size());
    }
    // Most children die on the way; one that finished first proves nothing.
    EXPECT_GE(killed, kKillsPerKind / 2);
    RecordProperty("kills", killed);
    RecordProperty("records_checked", surviving);
    std::printf("%s: %d kills, %d stored records checked whole\n", kind.name, killed, surviving);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
