// Two processes on one store: a child saves contacts round after round while
// this process loads the same profile and saves contacts of its own into it.
// No save fails on the other's lock, every load sees whole contacts only, and
// at the end every contact of both processes is stored, whole, once.
#include <gtest/gtest.h>

#include "reliability/ChildProcess.h"
#include "reliability/RecordSamples.h"
#include "reliability/StoreChecks.h"
#include "support/TestStore.h"

namespace {

constexpr int kProfile = 9;
constexpr int kChildRounds = 12;
constexpr int kChildPerRound = 150;
constexpr int kOwnPerRound = 40;
constexpr int kOwnFirstIndex = 500000;

class ConcurrentTest : public StoreTest {};

TEST_F(ConcurrentTest, SaverAndLoaderSaverShareTheStoreWithoutLockFailuresOrLoss) {
    CreateStore();
    ChildProcess child({QStringLiteral("rounds"), QString::number(kChildRounds),
                        QString::number(kChildPerRound), QString::number(kProfile),
                        QStringLiteral("0")});
    ASSERT_TRUE(child.Started());

    int ownSaved = 0;
    int childSaved = 0;
    int childRoundsDone = 0;
    int loads = 0;
    QByteArray line;
    // Each child line is one progress report or one finished round; between
    // rounds this process loads and saves, so the two keep overlapping.
    while (child.ReadLine(line)) {
        if (!line.startsWith("result "))
            continue;
        const long result = line.mid(7).toLong();
        EXPECT_EQ(result, kChildPerRound) << "the child's save failed";
        childSaved += result > 0 ? static_cast<int>(result) : 0;
        ++childRoundsDone;

        const LoadedRecords loaded = LoadContacts(kProfile);
        ++loads;
        EXPECT_EQ(loaded.duplicates, 0);
        EXPECT_GE(loaded.byIndex.size(), childSaved + ownSaved) << "a load missed saved contacts";
        for (auto it = loaded.byIndex.cbegin(); it != loaded.byIndex.cend(); ++it)
            ASSERT_EQ(it.value(), samples::ContactFingerprint(it.key(), CString())) << it.key();

        CContacts own;
        for (int i = 0; i < kOwnPerRound; ++i)
            samples::FillContact(*own.AddNew(), kOwnFirstIndex + ownSaved + i, CString());
        const long saved = own.SaveToDB(kProfile, 0, true);
        ASSERT_EQ(saved, kOwnPerRound) << "this process's save failed beside the child's";
        ownSaved += static_cast<int>(saved);
    }
    EXPECT_FALSE(child.Wait());
    EXPECT_EQ(child.ExitStatus(), 0);
    EXPECT_EQ(childRoundsDone, kChildRounds);

    const LoadedRecords loaded = LoadContacts(kProfile);
    EXPECT_EQ(loaded.byIndex.size(), childSaved + ownSaved);
    EXPECT_EQ(loaded.duplicates, 0);
    EXPECT_EQ(loaded.strangers, 0);
    for (int i = 0; i < childSaved; ++i) EXPECT_TRUE(loaded.byIndex.contains(i)) << i;
    for (int i = 0; i < ownSaved; ++i)
        EXPECT_TRUE(loaded.byIndex.contains(kOwnFirstIndex + i)) << kOwnFirstIndex + i;
    EXPECT_EQ(IntegrityCheck(StorePath()), QStringLiteral("ok"));
    std::printf("%d loads and %d own saves beside %d child rounds\n", loads, ownSaved,
                childRoundsDone);
}

}  // namespace
