// In-memory behaviour of both message kinds: detail lists, comparison, copy
// and the collection's refusal of a message it already holds.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "messages/MessageSides.h"

namespace {

// Each test gets one fresh collection, and every record below comes from AddNew, so the collection
// holds them until the fixture is torn down.
template <class Side>
class MessageRecordTest : public ::testing::Test {
protected:
    using Collection = typename Side::Collection;
    using Record = typename Side::Record;
    Collection messages;
};

using Sides = ::testing::Types<TextSide, EmailSide>;
TYPED_TEST_SUITE(MessageRecordTest, Sides);

// A detail is a number of a text message or an address of an e-mail; the list keeps insertion
// order and stores each type beside its text, and the non-Latin text reads back unchanged through
// Text.
TYPED_TEST(MessageRecordTest, DetailListAppendsAndFetches) {
    auto* m = this->messages.AddNew();
    EXPECT_EQ(TypeParam::DetailCount(m), 0);
    TypeParam::AddDetail(m, u"één", 5);
    TypeParam::AddDetail(m, u"two", 0);
    ASSERT_EQ(TypeParam::DetailCount(m), 2);
    EXPECT_EQ(Text(TypeParam::DetailText(m, 0)), "één");
    EXPECT_EQ(TypeParam::DetailType(m, 0), 5u);
    EXPECT_EQ(Text(TypeParam::DetailText(m, 1)), "two");
    EXPECT_EQ(TypeParam::DetailType(m, 1), 0u);
}

// Reading at index equal to the count gives nullptr rather than throwing, while a negative index
// throws; the argument-free New call makes a detail with type 0 and empty text.
TYPED_TEST(MessageRecordTest, DetailIndexBounds) {
    auto* m = this->messages.AddNew();
    TypeParam::AddDetail(m, u"a", 1);
    if constexpr (std::is_same_v<TypeParam, TextSide>) {
        EXPECT_EQ(m->GetNumberAt(m->GetNumberCount()), nullptr);
        EXPECT_THROW(m->GetNumberAt(-1), CInvalidArgException);
        EXPECT_NE(m->GetNumberAt(0), nullptr);
        CMessageNumber* blank = m->NewNumber();
        EXPECT_EQ(blank->number_type, 0u);
        EXPECT_TRUE(blank->number.IsEmpty());
    } else {
        EXPECT_EQ(m->GetEmailAddressAt(m->GetEmailAddressCount()), nullptr);
        EXPECT_THROW(m->GetEmailAddressAt(-1), CInvalidArgException);
        EXPECT_NE(m->GetEmailAddressAt(0), nullptr);
        CMsgEmailAddress* blank = m->NewEmailAddress();
        EXPECT_EQ(blank->email_type, 0u);
        EXPECT_TRUE(blank->email_address.IsEmpty());
    }
}

// Equality looks at box and content (and the title of an e-mail) only.
TYPED_TEST(MessageRecordTest, EqualityLooksAtBoxContentAndTitle) {
    using Record = typename TypeParam::Record;
    // Each case changes one field of the second record only, and equal says whether the pair must
    // still compare equal afterwards.
    struct Case {
        const char* name;
        std::function<void(Record*)> change;
        bool equal;
    };
    // The "content case" row shows content is compared case-sensitively; the "title" row expects a
    // difference only where kHasTitle is set, because SetTitle does nothing on the text side.
    const std::vector<Case> cases = {
        {"nothing", [](Record*) {}, true},
        {"box", [](Record* m) { m->message_box = 9; }, false},
        {"content", [](Record* m) { m->message_content = u"Text"; }, false},
        {"content case", [](Record* m) { m->message_content = u"TEXT"; }, false},
        {"title", [](Record* m) { TypeParam::SetTitle(m, u"other"); }, !TypeParam::kHasTitle},
        {"type", [](Record* m) { m->message_type = 99; }, true},
        {"time", [](Record* m) { m->message_time = COleDateTime(1.5); }, true},
        {"details", [](Record* m) { TypeParam::AddDetail(m, u"123", 1); }, true},
        {"identity", [](Record* m) { m->id = 5, m->outlook_id = u"o"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair per case; earlier pairs stay in the collection and do not affect later
        // comparisons.
        Record* a = this->messages.AddNew();
        Record* b = this->messages.AddNew();
        for (Record* m : {a, b}) {
            m->message_box = 1;
            m->message_content = u"text";
            TypeParam::SetTitle(m, u"title");
        }
        c.change(b);
        EXPECT_EQ(*a == *b, c.equal);
        EXPECT_EQ(*a != *b, !c.equal);
    }
}

TYPED_TEST(MessageRecordTest, CopyAndCloneAreDeep) {
    using Record = typename TypeParam::Record;
    Record* source = this->messages.AddNew();
    source->id = 12;
    source->outlook_id = u"outlook";
    source->message_type = TypeParam::kType;
    source->message_box = 3;
    source->message_content = u"содержание";
    source->message_time = COleDateTime(40000.5);
    TypeParam::SetTitle(source, u"件名");
    TypeParam::AddDetail(source, u"d1", 2);
    source->NewXItem(u"X-NAME", u"value", 1, 0);

    Record* target = this->messages.AddNew();
    // The target starts with its own detail and X item, so a count of 1 afterwards shows
    // assignment replaces the lists rather than appending to them.
    TypeParam::AddDetail(target, u"old", 1);
    target->NewXItem(u"X-OLD", u"old", 0, 0);
    *target = *source;
    Record* clone = source->Clone();
    for (Record* copy : {target, clone}) {
        EXPECT_EQ(copy->id, 12);
        EXPECT_EQ(Text(copy->outlook_id), "outlook");
        EXPECT_EQ(copy->message_type, TypeParam::kType);
        EXPECT_TRUE(*copy == *source);
        EXPECT_TRUE(copy->message_time == source->message_time);
        ASSERT_EQ(TypeParam::DetailCount(copy), 1);
        EXPECT_EQ(Text(TypeParam::DetailText(copy, 0)), "d1");
        ASSERT_EQ(copy->GetXItemCount(), 1);
        // Different pointers show the X items were copied into new objects, not shared with the
        // source.
        EXPECT_NE(copy->GetXItem(0), source->GetXItem(0));
        EXPECT_EQ(Text(copy->GetXItem(0)->GetName()), "X-NAME");
    }
    // The copies own their lists: changing the source leaves them alone.
    TypeParam::AddDetail(source, u"d2", 2);
    source->GetXItem(0)->SetValue(u"changed");
    EXPECT_EQ(TypeParam::DetailCount(clone), 1);
    EXPECT_EQ(Text(clone->GetXItem(0)->GetValue()), "value");
    // The clone was never added to a collection, so its only reference is the one Clone returned;
    // the test drops it itself.
    EXPECT_EQ(clone->m_dwRef, 1);
    clone->InternalRelease();
}

TYPED_TEST(MessageRecordTest, AddRefusesAMessageAlreadyHeld) {
    std::vector<std::string> shown;
    // Captures the duplicate warning instead of showing a box; the old handler is put back before
    // the ASSERT below, so a failed check cannot leave it installed.
    const auto previous = AfxSetMessageBoxHandler([&](const CString& text, UINT) {
        shown.push_back(Text(text));
        return IDOK;
    });
    auto* m = this->messages.AddNew();
    // Adding a record the collection already holds returns -1 and leaves the count at 1.
    EXPECT_EQ(this->messages.Add(m), -1);
    EXPECT_EQ(this->messages.GetCount(), 1);
    AfxSetMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Same message object is already exist.");
}

}  // namespace
