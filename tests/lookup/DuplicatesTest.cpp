// Duplicates over a store written with plain SQL, as another program would.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "lookup/LookupStore.h"

namespace {

// Fixture of ten contacts. Only the seven whose ids are kept are live contacts of profile 1. The
// trashed one and the profile 2 one share juergen's number and e-mail, so any group that holds
// them would show that deleted rows or other profiles leak in. Otto shares nothing with anyone.
class Duplicates : public LookupStoreTest {
protected:
    void SetUp() override {
        LookupStoreTest::SetUp();
        juergen = AddPlain({"Jürgen", "Müller", {"+49 151 1234567"}, {"juergen@example.org"}});
        juergenOld = AddPlain({"Juergen", "Mueller", {"0151 1234567"}, {}});
        anna = AddPlain({"Anna", "Berg", {}, {"anna.berg@example.org"}});
        annaWork = AddPlain({"Anna", "Berg", {"+49 89 5550100"}, {"Anna.Berg@Example.ORG"}});
        john = AddPlain({"John", "Smith", {"+1 650 253 0000"}, {"john@smith.example"}});
        otherJohn = AddPlain({"John", "Smith", {"+1 650 253 0001"}, {"j.smith@other.example"}});
        jurgen = AddPlain({"Jurgen", "Muller", {}, {}});
        AddPlain({"In", "Trash", {"0151 1234567"}, {"juergen@example.org"}, 1, true});
        AddPlain({"Other", "Profile", {"0151 1234567"}, {"juergen@example.org"}, 2});
        AddPlain({"Otto", "Solo", {"+49 89 123456"}, {"otto@example.org"}});
    }

    // Searches profile 1. A failed search records a test failure with its error text, but the
    // groups are still returned, so the comparison that follows runs anyway.
    QList<lookup::DuplicateGroup> Find(const QString& region) {
        QList<lookup::DuplicateGroup> groups;
        QString error;
        EXPECT_TRUE(lookup::FindDuplicates(1, region, groups, &error)) << error.toStdString();
        return groups;
    }

    int juergen = 0, juergenOld = 0, anna = 0, annaWork = 0, john = 0, otherJohn = 0, jurgen = 0;
};

struct Expected {
    QList<int> ids;
    QStringList reasons;
    bool nameOnly;
};

// Groups are compared by position, so every test also fixes their order. An ASSERT in this void
// helper ends only the helper, not the calling test.
void ExpectGroups(const QList<lookup::DuplicateGroup>& groups, const QList<Expected>& expected) {
    ASSERT_EQ(groups.size(), expected.size());
    for (int i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].ids, expected[i].ids) << "group " << i;
        EXPECT_EQ(groups[i].reasons, expected[i].reasons)
            << "group " << i << ": " << groups[i].reasons.join(", ").toStdString();
        EXPECT_EQ(groups[i].nameOnly, expected[i].nameOnly) << "group " << i;
    }
}

// Under DE, "+49 151 1234567" and "0151 1234567" share one key, so juergen and juergenOld form a
// number group. Anna's e-mails differ only in case and form an e-mail group. Groups found through
// a number or e-mail come before those found by name alone. Within each group the reasons appear
// in sorted order.
TEST_F(Duplicates, NumbersAndEmailsDecideNamesOnlySuggest) {
    ExpectGroups(
        Find(QStringLiteral("DE")),
        {
            {{juergen, juergenOld}, {"name juergen mueller", "number +491511234567"}, false},
            {{anna, annaWork}, {"e-mail anna.berg@example.org", "name anna berg"}, false},
            {{juergen, juergenOld, jurgen}, {"name juergen mueller", "name jurgen muller"}, true},
            {{john, otherJohn}, {"name john smith"}, true},
        });
}

// With no region, "0151 1234567" keys to its digits and no longer equals "+491511234567", so the
// number group drops out. The e-mail group and both name groups remain as they were.
TEST_F(Duplicates, WithoutARegionNationalNumbersAreOnlyDigits) {
    ExpectGroups(
        Find(QString()),
        {
            {{anna, annaWork}, {"e-mail anna.berg@example.org", "name anna berg"}, false},
            {{juergen, juergenOld, jurgen}, {"name juergen mueller", "name jurgen muller"}, true},
            {{john, otherJohn}, {"name john smith"}, true},
        });
}

// Profile 7 has no contacts: the search still succeeds and returns an empty list. No error pointer
// is passed here.
TEST_F(Duplicates, AnEmptyProfileHasNone) {
    QList<lookup::DuplicateGroup> groups;
    ASSERT_TRUE(lookup::FindDuplicates(7, QStringLiteral("DE"), groups));
    EXPECT_TRUE(groups.isEmpty());
}

}  // namespace
