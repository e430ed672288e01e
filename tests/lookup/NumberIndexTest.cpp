// "Who has this number?": lookups in every format, and the index following
// every writer of the store.
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "lookup/LookupStore.h"

namespace {

class NumberLookup : public LookupStoreTest {
protected:
    // The ids of the contacts found, one per matching number.
    QList<int> Found(const QString& number, const QString& region, int profile = 1) {
        // A failed lookup records a test failure with its error, but whatever ids were found are
        // still returned.
        QList<lookup::NumberMatch> matches;
        QString error;
        EXPECT_TRUE(lookup::LookupNumber(profile, number, region, matches, &error))
            << error.toStdString();
        QList<int> ids;
        for (const lookup::NumberMatch& match : matches) ids.append(match.contactId);
        return ids;
    }
};

struct LookupCase {
    const char* stored;
    const char* asked;
    const char* region;
    bool found;
};

// Cases for each side's format. A national number matches an international one only when a region
// is given. A number with an extension does not match the same number without one. Keypad letters
// are read as digits under US.
const LookupCase kFormats[] = {
    {"+49 151 1234567", "+49 151 1234567", "DE", true},
    {"+49 151 1234567", "0151-1234567", "DE", true},
    {"+49 151 1234567", "00491511234567", "DE", true},
    {"0151 1234567", "+49 151 1234567", "DE", true},
    {"0151 1234567", "00491511234567", "DE", true},
    {"(0151) 123 45 67", "0151-1234567", "DE", true},
    {"0151 1234567", "+49 151 1234567", "", false},
    {"0151 1234567", "0151-1234567", "", true},
    {"+49 151 1234567", "+49 151 1234568", "DE", false},
    {"+49 30 1234567 ext. 12", "+49 30 1234567", "DE", false},
    {"1-800-FLOWERS", "+1 800 356 9377", "US", true},
    {"unknown", "n/a", "DE", false},
};

class LookupFormats : public NumberLookup, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupFormats, FindTheContactWhateverTheFormatOnEitherSide) {
    const LookupCase& c = GetParam();
    // An unrelated contact with a UK number is added too, so the lookup must choose between two
    // contacts rather than return whatever is stored.
    const int id = AddPlain({"Jürgen", "Müller", {QString::fromUtf8(c.stored)}, {}});
    AddPlain({"Other", "Person", {QStringLiteral("+44 20 7946 0000")}, {}});
    EXPECT_EQ(Found(QString::fromUtf8(c.asked), QString::fromLatin1(c.region)),
              c.found ? QList<int>{id} : QList<int>{})
        << c.stored << " asked as " << c.asked;
}

INSTANTIATE_TEST_SUITE_P(Lookup, LookupFormats, ::testing::ValuesIn(kFormats));

// The trashed contact and the profile 2 contact hold a number with the same key. Only the live
// profile 1 contact is returned, with its name as given and family name joined by a space and its
// number as stored, not as keyed.
TEST_F(NumberLookup, GivesNameAndStoredNumberOfLiveContactsOfTheProfileOnly) {
    const int live = AddPlain({"Anna", "Berg", {QStringLiteral("+49 151 1234567")}, {}});
    AddPlain({"Trashed", "Berg", {QStringLiteral("0151 1234567")}, {}, 1, true});
    AddPlain({"Elsewhere", "Berg", {QStringLiteral("0151 1234567")}, {}, 2});
    QList<lookup::NumberMatch> matches;
    ASSERT_TRUE(
        lookup::LookupNumber(1, QStringLiteral("01511234567"), QStringLiteral("DE"), matches));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].contactId, live);
    EXPECT_EQ(matches[0].name, QStringLiteral("Anna Berg"));
    EXPECT_EQ(matches[0].number, QStringLiteral("+49 151 1234567"));
    // Profile 2 finds its own contact, so the profile filter does not simply hide those rows.
    EXPECT_EQ(Found(QStringLiteral("01511234567"), QStringLiteral("DE"), 2).size(), 1);
}

// A contact written by the library's own save path must be found through the index as well.
TEST_F(NumberLookup, FindsAContactSavedThroughTheLibrary) {
    CContacts contacts;
    CContact* contact = contacts.AddNew();
    contact->name.family = u"Saved";
    contact->NewTelephone(u"0151 7654321", telephone_type::kMobile, false, -1);
    ASSERT_EQ(contacts.SaveToDB(1, 0, false), 1);
    EXPECT_EQ(Found(QStringLiteral("+49 151 7654321"), QStringLiteral("DE")),
              QList<int>{contacts.GetAt(0)->id});
}

// Covers numbers inserted, edited and deleted by another writer after the index was built. Every
// change must be visible at the next lookup. The final count check shows no stale index row is
// left behind.
TEST_F(NumberLookup, FollowsNumbersAnotherProgramInsertsChangesAndDeletes) {
    const int id = AddPlain({"Anna", "Berg", {QStringLiteral("+49 151 1234567")}, {}});
    const QString de = QStringLiteral("DE");
    ASSERT_EQ(Found(QStringLiteral("0151 1234567"), de), QList<int>{id});
    // Written after the index had its keys.
    AddPlainNumber(id, QStringLiteral("030 9876543"));
    EXPECT_EQ(Found(QStringLiteral("+49 30 9876543"), de), QList<int>{id});
    ASSERT_TRUE(
        Exec(QStringLiteral("update ContactNumbers set number = '089 111222' "
                            "where number = '030 9876543'")));
    EXPECT_TRUE(Found(QStringLiteral("+49 30 9876543"), de).isEmpty());
    EXPECT_EQ(Found(QStringLiteral("+49 89 111222"), de), QList<int>{id});
    ASSERT_TRUE(Exec(QStringLiteral("delete from ContactNumbers where number = '089 111222'")));
    EXPECT_TRUE(Found(QStringLiteral("+49 89 111222"), de).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ContactNumberIndex")), Count(QStringLiteral("ContactNumbers")));
}

// Keys are stored per region: a lookup without a region adds a second index row with an empty
// region. A lookup without a region misses "+49 151 1234567", because the stored national number
// then keys to "01511234567".
TEST_F(NumberLookup, RebuildsADroppedIndexOrTriggerAndRekeysForAnotherRegion) {
    const int id = AddPlain({"Anna", "Berg", {QStringLiteral("0151 1234567")}, {}});
    ASSERT_EQ(Found(QStringLiteral("+49 151 1234567"), QStringLiteral("DE")), QList<int>{id});
    EXPECT_EQ(Count(QStringLiteral("ContactNumberIndex"), QStringLiteral("region = 'DE'")), 1);
    // Read without a region the national form is only its digits.
    EXPECT_TRUE(Found(QStringLiteral("+49 151 1234567"), QString()).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ContactNumberIndex"), QStringLiteral("region = ''")), 1);

    // With the index table gone, the next lookup must recreate and fill it.
    ASSERT_TRUE(Exec(QStringLiteral("drop table ContactNumberIndex")));
    EXPECT_EQ(Found(QStringLiteral("00491511234567"), QStringLiteral("DE")), QList<int>{id});
    // Numbers written and deleted while a trigger was missing.
    const struct {
        const char* trigger;
        const char* number;
        const char* asked;
    } dropped[] = {{"insert", "089 5551", "+49 89 5551"}, {"delete", "089 5552", "+49 89 5552"}};
    // Each round drops one maintenance trigger, then adds a number and deletes and re-adds
    // another, so the index misses those writes. The lookup must still find both numbers and end
    // with one index row per number.
    for (const auto& d : dropped) {
        SCOPED_TRACE(d.trigger);
        ASSERT_TRUE(Exec(QStringLiteral("drop trigger trg_contactnumberindex_%1").arg(d.trigger)));
        AddPlainNumber(id, QString::fromLatin1(d.number));
        ASSERT_TRUE(
            Exec(QStringLiteral("delete from ContactNumbers where number = '0151 1234567'")));
        AddPlainNumber(id, QStringLiteral("0151 1234567"));
        EXPECT_EQ(Found(QString::fromLatin1(d.asked), QStringLiteral("DE")), QList<int>{id});
        EXPECT_EQ(Found(QStringLiteral("+49 151 1234567"), QStringLiteral("DE")), QList<int>{id});
        EXPECT_EQ(Count(QStringLiteral("ContactNumberIndex")),
                  Count(QStringLiteral("ContactNumbers")));
    }
    // The triggers work again: a new number is found too.
    AddPlainNumber(id, QStringLiteral("+43 1 234567"));
    EXPECT_EQ(Found(QStringLiteral("+43 1 234567"), QStringLiteral("DE")), QList<int>{id});
}

// The test's own query, written like a lookup, must use the key index and never scan a table. Only
// the detail text in the last column of each plan row is checked.
TEST_F(NumberLookup, IsOneQueryOnTheKeyIndex) {
    AddPlain({"Anna", "Berg", {QStringLiteral("0151 1234567")}, {}});
    ASSERT_EQ(Found(QStringLiteral("+49 151 1234567"), QStringLiteral("DE")).size(), 1);
    const QList<QList<QVariant>> plan = Query(QStringLiteral(
        "explain query plan select c.contact_id from ContactNumberIndex i join Contacts c on "
        "c.contact_id = i.contact_id join ContactNumbers n on n.number_id = i.number_id "
        "where i.normalized = '+491511234567' and c.profile_id = 1 and c.is_deleted = 0"));
    QString steps;
    for (const QList<QVariant>& row : plan) steps += row.last().toString() + QLatin1Char('\n');
    EXPECT_TRUE(steps.contains(QStringLiteral("idx_contactnumberindex_normalized")))
        << steps.toStdString();
    EXPECT_FALSE(steps.contains(QStringLiteral("SCAN"))) << steps.toStdString();
}

}  // namespace
