// The decision table's shape: every pair of states the sync can meet has a
// rule, the pairs the mapping cannot produce have none, and exactly the pairs
// where both sides changed are conflicts. What each rule does end to end is
// shown by the Radicale tests (DavSyncToolTest.cpp), one scenario per row.
#include <gtest/gtest.h>

#include "dav/SyncTable.h"

namespace {

using dav::Action;
using dav::Here;
using dav::There;

TEST(SyncTable, EveryReachablePairHasOneRuleAndOnlyTwoSidedChangesAreConflicts) {
    // A mapped record meets a mapped item; an unmapped record meets no item
    // or a new one; an item without a record is new or gone.
    const struct {
        Here here;
        There there;
        bool conflict;
    } reachable[] = {
        {Here::kUnchanged, There::kUnchanged, false},
        {Here::kUnchanged, There::kChanged, false},
        {Here::kUnchanged, There::kGone, false},
        {Here::kChanged, There::kUnchanged, false},
        {Here::kChanged, There::kChanged, true},
        {Here::kChanged, There::kGone, true},
        {Here::kTrashed, There::kUnchanged, false},
        {Here::kTrashed, There::kChanged, true},
        {Here::kTrashed, There::kGone, false},
        {Here::kNew, There::kGone, false},
        {Here::kNew, There::kNew, false},
        {Here::kNone, There::kNew, false},
        {Here::kNone, There::kGone, false},
    };
    int rows = 0;
    for (const auto& pair : reachable) {
        const dav::Rule rule = dav::Decide(pair.here, pair.there);
        EXPECT_NE(rule.action, Action::kImpossible)
            << static_cast<int>(pair.here) << "/" << static_cast<int>(pair.there);
        EXPECT_EQ(rule.conflict, pair.conflict)
            << static_cast<int>(pair.here) << "/" << static_cast<int>(pair.there);
        ++rows;
    }
    EXPECT_EQ(rows, static_cast<int>(sizeof dav::kRules / sizeof dav::kRules[0]))
        << "a rule for a pair the sync never meets";
    for (const There there : {There::kUnchanged, There::kChanged}) {
        EXPECT_EQ(dav::Decide(Here::kNew, there).action, Action::kImpossible);
        EXPECT_EQ(dav::Decide(Here::kNone, there).action, Action::kImpossible);
    }
    // Nothing that was changed on one side is dropped by the rule for it.
    for (const dav::Rule& rule : dav::kRules) {
        if (rule.here == Here::kChanged)
            EXPECT_TRUE(rule.action == Action::kSendOurs || rule.action == Action::kSendOursAsNew ||
                        rule.action == Action::kLaterWins);
        if (rule.there == There::kChanged && rule.here != Here::kTrashed)
            EXPECT_TRUE(rule.action == Action::kTakeTheirs || rule.action == Action::kLaterWins);
    }
}

}  // namespace
