/*
 * Tests for CItem comparison and emptiness, the defaults of a freshly built CVObject record, and
 * its list of named extension items. Lookup in that list matches names exactly and returns the
 * first match. Deletion works by index, which throws when out of range, or by pointer, which
 * ignores an item of another record. Record is the smallest subclass and ItemProbe lets the tests
 * build CItem values directly.
 */
#include <gtest/gtest.h>

#include "model/Item.h"

namespace {

// The smallest record: what every stored record inherits.
class Record : public CVObject {
public:
    Record() = default;
    ~Record() override = default;
};

class ItemProbe : public CItem {
public:
    ItemProbe(LPCWSTR value, unsigned long type, int tag) : CItem(value, type, tag) {}
};

TEST(ItemTest, ItemsCompareTagTypeAndExactValue) {
    EXPECT_TRUE(ItemProbe(u"a", 1, 2) == ItemProbe(u"a", 1, 2));
    EXPECT_FALSE(ItemProbe(u"a", 1, 2) == ItemProbe(u"a", 1, 3));
    EXPECT_FALSE(ItemProbe(u"a", 1, 2) == ItemProbe(u"a", 2, 2));
    EXPECT_TRUE(ItemProbe(u"a", 1, 2) != ItemProbe(u"A", 1, 2));
    EXPECT_TRUE(ItemProbe(nullptr, 5, 5).IsEmpty());
    // A null value is stored as an empty string, so the item counts as empty.
    EXPECT_EQ(ItemProbe(nullptr, 0, 0).value, u"");
}

TEST(ItemTest, NewRecordHasNoIdentityYet) {
    Record record;
    // id -1 marks a record not yet stored.
    EXPECT_EQ(record.id, -1);
    EXPECT_EQ(record.is_deleted, 0);
    EXPECT_EQ(record.created_time.GetStatus(), COleDateTime::null);
    EXPECT_EQ(record.modified_time.GetStatus(), COleDateTime::null);
    EXPECT_EQ(record.xmodified_time.GetStatus(), COleDateTime::null);
    EXPECT_EQ(record.GetXItemCount(), 0);
    // A new record starts with one reference, the creator's.
    EXPECT_EQ(record.m_dwRef, 1);
}

TEST(ItemTest, ExtensionItemsAreANameKeyedListWhereTheFirstWins) {
    Record record;
    CXItem* first = record.NewXItem(u"X-PBOEXTENSION", u"one", 0, -1);
    record.NewXItem(u"X-EXPIRY", u"", 7, -1);
    CXItem* second = record.NewXItem(u"X-PBOEXTENSION", u"two", 0, -1);
    ASSERT_EQ(record.GetXItemCount(), 3);
    EXPECT_EQ(record.FindXItem(u"X-PBOEXTENSION"), first);
    EXPECT_EQ(record.FindXItem(u"x-pboextension"), nullptr) << "names match case-sensitively";
    EXPECT_TRUE(record.FindXItem(u"X-EXPIRY")->IsEmpty()) << "an item with a name but no value";
    EXPECT_EQ(record.FindXItem(u"X-EXPIRY")->GetParams(), 7u);

    record.DeleteXItem(0);
    // With the first item gone, the later one with the same name becomes the match.
    EXPECT_EQ(record.FindXItem(u"X-PBOEXTENSION"), second);
    EXPECT_EQ(record.GetXItem(0)->GetName(), u"X-EXPIRY");

    Record other;
    CXItem* foreign = other.NewXItem(u"X", u"y", 0, -1);
    // Unlike a bad index, a pointer held by another record is ignored without throwing.
    record.DeleteXItem(foreign);
    EXPECT_EQ(record.GetXItemCount(), 2) << "a pointer of another record is ignored";
    record.DeleteXItem(second);
    EXPECT_EQ(record.GetXItemCount(), 1);

    EXPECT_THROW(record.GetXItem(1), CInvalidArgException);
    EXPECT_THROW(record.DeleteXItem(-1), CInvalidArgException);
    EXPECT_EQ(record.GetXItemCount(), 1);
    record.DeleteAllXItem();
    // Clearing an already empty list again is allowed and leaves the count at 0.
    record.DeleteAllXItem();
    EXPECT_EQ(record.GetXItemCount(), 0);
}

TEST(ItemTest, ExtensionItemsCompareNameToo) {
    Record record;
    CXItem* a = record.NewXItem(u"X-A", u"v", 0, -1);
    CXItem* b = record.NewXItem(u"X-B", u"v", 0, -1);
    CXItem* c = record.NewXItem(u"X-A", u"v", 0, -1);
    EXPECT_FALSE(*a == *b);
    // Two distinct items with the same name, value and params compare equal.
    EXPECT_TRUE(*a == *c);
}

}  // namespace
