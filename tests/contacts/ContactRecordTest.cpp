// The contact value objects and the contact record in memory: equality and
// emptiness rules, list operations, text lists, copying and the extension text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "contacts/Contacts.h"

namespace {

// Each case builds two entries on two contacts and says whether they are equal.
struct EqualityCase {
    // The name labels the generated test and its failure message.
    const char* name;
    // The function receives two fresh, empty contacts and builds one entry on each, so every entry
    // it compares is owned by a contact that outlives the comparison.
    std::function<bool(CContact&, CContact&)> compare;
    // This is the result the entry type's == must give.
    bool equal;
};

class ValueEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(ValueEquality, FollowsTheRuleOfItsClass) {
    CContact a;
    CContact b;
    EXPECT_EQ(GetParam().compare(a, b), GetParam().equal) << GetParam().name;
}

// The date holds a value but is marked invalid, so the cases that use it check that invalid
// status, not the value, decides equality and emptiness.
COleDateTimeNull InvalidDate() {
    COleDateTimeNull date(40000.0);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

const EqualityCase kEqualityCases[] = {
    {"phone 32 vs 34",
     [](CContact& a, CContact& b) {
         // For phones, types 32 and 34 compare equal, while the tag (-1 vs 7) and the default flag
         // do not count.
         return *a.NewTelephone(u"555", 32, false, -1) == *b.NewTelephone(u"555", 34, true, 7);
     },
     true},
    {"phone 34 vs 32",
     [](CContact& a, CContact& b) {
         return *a.NewTelephone(u"555", 34, false, -1) == *b.NewTelephone(u"555", 32, false, -1);
     },
     true},
    {"phone 32 vs 33",
     [](CContact& a, CContact& b) {
         // Types 32 and 33 differ, so only some type pairs are treated as the same.
         return *a.NewTelephone(u"555", 32, false, -1) == *b.NewTelephone(u"555", 33, false, -1);
     },
     false},
    {"phone trailing space",
     [](CContact& a, CContact& b) {
         // Phone numbers compare as exact text, so a trailing space makes them differ.
         return *a.NewTelephone(u"555", 2, false, -1) == *b.NewTelephone(u"555 ", 2, false, -1);
     },
     false},
    {"email case differs",
     [](CContact& a, CContact& b) {
         // Email addresses compare case-sensitively, but the type and tag are ignored (see the
         // next case).
         return *a.NewEmail(u"A@x.org", 1, -1) == *b.NewEmail(u"a@x.org", 1, -1);
     },
     false},
    {"email types differ",
     [](CContact& a, CContact& b) {
         return *a.NewEmail(u"a@x.org", 1, -1) == *b.NewEmail(u"a@x.org", 9, 3);
     },
     true},
    {"url types differ",
     [](CContact& a, CContact& b) {
         return *a.NewURL(u"http://x", 1, -1) == *b.NewURL(u"http://x", 2, 4);
     },
     true},
    {"address bit 28 only",
     [](CContact& a, CContact& b) {
         // For addresses, the bit 0x10000000 alone is ignored, so 0x10000004 matches 4, while
         // 0x20000004 does not (see below).
         return *a.NewAddress(u"Main St", 0x10000004, -1) == *b.NewAddress(u"Main St", 4, -1);
     },
     true},
    {"address tag differs",
     [](CContact& a, CContact& b) {
         // Unlike with phones and emails, the address tag does count.
         return *a.NewAddress(u"Main St", 4, 1) == *b.NewAddress(u"Main St", 4, 2);
     },
     false},
    {"address other type bit",
     [](CContact& a, CContact& b) {
         return *a.NewAddress(u"Main St", 0x20000004, -1) == *b.NewAddress(u"Main St", 4, -1);
     },
     false},
    {"organization additional same order",
     [](CContact& a, CContact& b) {
         COrganization* x = a.NewOrganization(u"Acme", u"Boss", u"R&D", 1);
         COrganization* y = b.NewOrganization(u"Acme", u"Boss", u"R&D", 1);
         x->org_additional.Add(u"Lab");
         y->org_additional.Add(u"Lab");
         return *x == *y;
     },
     true},
    {"organization additional other order",
     [](CContact& a, CContact& b) {
         // The same additional values in another order make the organizations unequal, so that
         // list is compared position by position.
         COrganization* x = a.NewOrganization(u"Acme", u"Boss", u"R&D", 1);
         COrganization* y = b.NewOrganization(u"Acme", u"Boss", u"Lab", 1);
         x->org_additional.Add(u"Lab");
         y->org_additional.Add(u"R&D");
         return *x == *y;
     },
     false},
    {"organization type differs",
     [](CContact& a, CContact& b) {
         return *a.NewOrganization(u"Acme", nullptr, nullptr, 1) ==
                *b.NewOrganization(u"Acme", nullptr, nullptr, 2);
     },
     false},
    {"messenger type differs",
     [](CContact& a, CContact& b) {
         return *a.NewMessenger(u"im", 1) == *b.NewMessenger(u"im", 2);
     },
     false},
    {"events both null, same type",
     [](CContact& a, CContact& b) {
         // Two null dates with the same type are equal, but two invalid dates are not, even though
         // both hold 40000.0.
         return *a.NewContactEvent(COleDateTimeNull(), 1) ==
                *b.NewContactEvent(COleDateTimeNull(), 1);
     },
     true},
    {"events both invalid",
     [](CContact& a, CContact& b) {
         return *a.NewContactEvent(InvalidDate(), 1) == *b.NewContactEvent(InvalidDate(), 1);
     },
     false},
    {"events same date, luna differs",
     [](CContact& a, CContact& b) {
         CContactEvent* x = a.NewContactEvent(COleDateTimeNull(40000.0), 1);
         x->event_luna = 1;
         // The luna flag is ignored by event equality, while the type counts.
         return *x == *b.NewContactEvent(COleDateTimeNull(40000.0), 1);
     },
     true},
    {"events same date, type differs",
     [](CContact& a, CContact& b) {
         return *a.NewContactEvent(COleDateTimeNull(40000.0), 1) ==
                *b.NewContactEvent(COleDateTimeNull(40000.0), 2);
     },
     false},
};

// Each case's name becomes the test name with every non-alphanumeric character turned into '_' (so
// "phone 32 vs 34" becomes "phone_32_vs_34"), because gtest accepts only alphanumerics and
// underscores there; the unsigned char cast keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Contacts, ValueEquality, ::testing::ValuesIn(kEqualityCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST(ContactValues, EmptinessRules) {
    CContact c;
    // An address with an empty street is empty whatever its type or tag; the one-string NewAddress
    // fills only the street.
    EXPECT_TRUE(c.NewAddress(u"", 0x7, 3)->IsEmpty());
    EXPECT_FALSE(c.NewAddress(u"x", 0, -1)->IsEmpty());
    // An organization is empty when its name, position and additional text are all empty; an empty
    // additional text is not stored, while "Extra" with null name and position is stored and makes
    // it non-empty.
    EXPECT_TRUE(c.NewOrganization(u"", u"", u"", 5)->IsEmpty());
    EXPECT_EQ(c.GetOrganization(0)->org_additional.GetSize(), 0);
    EXPECT_EQ(c.NewOrganization(nullptr, nullptr, u"Extra", 5)->org_additional.GetSize(), 1);
    EXPECT_FALSE(c.GetOrganization(1)->IsEmpty());
    EXPECT_TRUE(c.NewContactEvent(COleDateTimeNull(), 1)->IsEmpty());
    // An event is empty when its date is null or invalid; any valid date, even 1.0, makes it
    // non-empty.
    EXPECT_TRUE(c.NewContactEvent(InvalidDate(), 1)->IsEmpty());
    EXPECT_FALSE(c.NewContactEvent(COleDateTimeNull(1.0), 1)->IsEmpty());
    EXPECT_TRUE(c.NewMessenger(u"", 3)->IsEmpty());
    EXPECT_TRUE(c.NewTelephone(u"", 2, true, -1)->IsEmpty());
}

TEST(ContactValues, ItemAssignmentCopiesValueAndTypeOnly) {
    CContact c;
    // Both entries belong to the same contact, so the assignment below copies between two entries
    // of one list.
    CTelephoneNumber* a = c.NewTelephone(u"111", 2, true, 5);
    CTelephoneNumber* b = c.NewTelephone(u"222", 7, false, 9);
    *b = *a;
    EXPECT_EQ(b->GetNumber(), CString(u"111"));
    EXPECT_EQ(b->GetType(), 2u);
    EXPECT_EQ(b->tag, 9);
    EXPECT_FALSE(b->is_default);
    *b = u"333";
    EXPECT_EQ(CString(static_cast<LPCWSTR>(*b)), CString(u"333"));
    EXPECT_EQ(b->GetType(), 2u);
    // Both conversions give these two values back unchanged.
    EXPECT_EQ(ConvertTelephoneType_DB2Contact(0x80000001u), 0x80000001u);
    EXPECT_EQ(ConvertTelephoneType_Contact2DB(34u), 34u);
}

TEST(ContactRecord, ObjectListOperations) {
    CContact c;
    CEmail* first = c.NewEmail(u"a@x.org", 1, -1);
    CEmail* second = c.NewEmail(u"b@x.org", 2, -1);
    c.NewEmail(u"c@x.org", 3, -1);
    ASSERT_EQ(c.GetEmailCount(), 3);
    EXPECT_EQ(c.GetEmail(1), second);

    CContact other;
    CEmail* foreign = other.NewEmail(u"a@x.org", 1, -1);
    // Deleting an entry owned by another contact does nothing to either list.
    c.DeleteEmail(foreign);  // not one of c's: ignored
    EXPECT_EQ(c.GetEmailCount(), 3);
    EXPECT_EQ(other.GetEmailCount(), 1);

    // Deleting by pointer or by index closes the gap, so later entries move down by one.
    c.DeleteEmail(first);
    EXPECT_EQ(c.GetEmailCount(), 2);
    EXPECT_EQ(c.GetEmail(0), second);
    c.DeleteEmail(0);
    EXPECT_EQ(c.GetEmail(0)->GetEmail(), CString(u"c@x.org"));
    c.DeleteAllEmail();
    EXPECT_EQ(c.GetEmailCount(), 0);

    c.NewMessenger(u"old", 1);
    c.SetMessenger(0, u"new", 4);
    // Index 1 equals the count, so the call is ignored without throwing, while -1 throws (see
    // BadIndexesThrowAndChangeNothing).
    c.SetMessenger(1, u"ignored", 4);
    ASSERT_EQ(c.GetMessengerCount(), 1);
    EXPECT_EQ(c.GetMessenger(0)->messenger_address, CString(u"new"));
    EXPECT_EQ(c.GetMessenger(0)->messenger_type, 4u);

    CContactEvent* e = c.NewContactEvent(COleDateTimeNull(1.0), 1);
    e->event_luna = 1;
    // SetContactEvent replaces the date and type and resets the luna flag to 0.
    c.SetContactEvent(0, COleDateTimeNull(2.0), 2);
    EXPECT_EQ(c.GetContactEvent(0)->event_luna, 0);
    EXPECT_EQ(c.GetContactEvent(0)->event_type, 2u);
    // The single-argument NewOrganization sets only the type.
    EXPECT_EQ(c.NewOrganization(6)->org_type, 6u);
}

TEST(ContactRecord, BadIndexesThrowAndChangeNothing) {
    CContact c;
    c.NewTelephone(u"1", 2, false, -1);
    c.NewNickname(u"nick");
    c.NewMessenger(u"im", 1);
    c.NewContactEvent(COleDateTimeNull(1.0), 1);
    // Negative indexes throw for every listed accessor; for telephones, an index equal to the
    // count (1) throws too.
    const std::function<void()> calls[] = {
        [&] { c.GetTelephone(-1); },
        [&] { c.GetTelephone(1); },
        [&] { c.DeleteTelephone(-1); },
        [&] { c.DeleteTelephone(1); },
        [&] { c.GetNickname(-1); },
        [&] { c.DeleteNickname(-1); },
        [&] { c.GetComment(-1); },
        [&] { c.DeleteComment(-1); },
        [&] {
            CString out;
            c.GetGroup(-1, out);
        },
        [&] { c.DeleteGroup(-1); },
        [&] { c.SetMessenger(-1, u"x", 1); },
        [&] { c.SetContactEvent(-1, COleDateTimeNull(), 1); },
    };
    for (const auto& call : calls) {
        EXPECT_THROW(call(), std::invalid_argument);
    }
    // Every call threw before making any change, so the contents are as they were built.
    EXPECT_EQ(c.GetTelephoneCount(), 1);
    EXPECT_EQ(c.GetNicknameCount(), 1);
    EXPECT_EQ(c.GetMessenger(0)->messenger_address, CString(u"im"));
    EXPECT_EQ(c.GetContactEvent(0)->event_type, 1u);
}

// The three text lists share their rules; each row drives one of them.
struct TextList {
    const char* name;
    std::function<void(CContact&, LPCWSTR)> append;
    std::function<int(const CContact&)> count;
    std::function<CString(const CContact&, int)> read;
    // Removal by text is driven separately from removal by index, so both paths are checked for
    // each list.
    std::function<void(CContact&, CString)> removeText;
    std::function<void(CContact&, int)> removeAt;
};

class TextLists : public ::testing::TestWithParam<TextList> {};

TEST_P(TextLists, AppendReadAndRemove) {
    const TextList& list = GetParam();
    CContact c;
    // Empty and null text are not stored.
    list.append(c, u"");
    list.append(c, nullptr);
    EXPECT_EQ(list.count(c), 0);
    list.append(c, u"same");
    list.append(c, u"other");
    list.append(c, u"same");
    ASSERT_EQ(list.count(c), 3);
    // Reading at the count returns an empty string rather than throwing, unlike the negative index
    // in the test above.
    EXPECT_EQ(list.read(c, 3), CString());
    list.removeText(c, u"same");  // the last equal entry goes
    ASSERT_EQ(list.count(c), 2);
    EXPECT_EQ(list.read(c, 0), CString(u"same"));
    EXPECT_EQ(list.read(c, 1), CString(u"other"));
    // Empty text matches nothing, and "SAME" does not match "same", so removal by text is
    // case-sensitive; index 5 is out of range and is ignored.
    list.removeText(c, u"");
    list.removeText(c, u"SAME");
    list.removeAt(c, 5);
    EXPECT_EQ(list.count(c), 2);
    list.removeAt(c, 0);
    ASSERT_EQ(list.count(c), 1);
    EXPECT_EQ(list.read(c, 0), CString(u"other"));
}

const TextList kTextLists[] = {
    {"Nicknames", [](CContact& c, LPCWSTR t) { c.NewNickname(t); },
     [](const CContact& c) { return c.GetNicknameCount(); },
     [](const CContact& c, int i) { return c.GetNickname(i); },
     [](CContact& c, CString t) { c.DeleteNickname(t); },
     [](CContact& c, int i) { c.DeleteNickname(i); }},
    {"Comments", [](CContact& c, LPCWSTR t) { c.NewComment(t); },
     [](const CContact& c) { return c.GetCommentCount(); },
     [](const CContact& c, int i) { return c.GetComment(i); },
     [](CContact& c, CString t) { c.DeleteComment(t); },
     [](CContact& c, int i) { c.DeleteComment(i); }},
    {"Groups", [](CContact& c, LPCWSTR t) { c.NewGroup(t); },
     [](const CContact& c) { return c.GetGroupCount(); },
     [](const CContact& c, int i) {
         // GetGroup writes through an out parameter; starting with "stale" shows that an
         // out-of-range read clears it rather than leaving it unchanged.
         CString out(u"stale");
         c.GetGroup(i, out);
         return out;
     },
     [](CContact& c, CString t) { c.DeleteGroup(t); },
     [](CContact& c, int i) { c.DeleteGroup(i); }},
};

INSTANTIATE_TEST_SUITE_P(Contacts, TextLists, ::testing::ValuesIn(kTextLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContactRecord, EventsByKind) {
    CContact c;
    int index = 7;
    COleDateTimeNull date(123.0);
    c.NewContactEvent(COleDateTimeNull(500.0), 2);
    // With only a type-2 event there is no birthday: the index becomes -1 and the date keeps
    // 123.0, while GetAnniversary finds the type-2 event at index 0.
    EXPECT_FALSE(c.GetBirthDate(index, date));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(date.m_dt, 123.0);
    EXPECT_TRUE(c.GetAnniversary(index, date));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(date.m_dt, 500.0);
    c.NewContactEvent(COleDateTimeNull(600.0), 1);
    c.NewContactEvent(COleDateTimeNull(700.0), 1);
    // Of two birthdays, the first one (index 1, 600.0) is returned.
    EXPECT_TRUE(c.GetBirthDate(index, date));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(date.m_dt, 600.0);
}

// SetExtension appends an X item each time, and GetExtension reads the first one, so it shows the
// second value only after item 0 is deleted.
TEST(ContactRecord, ExtensionTextKeepsTheFirstValue) {
    CContact c;
    EXPECT_EQ(c.GetExtension(), CString());
    c.SetExtension(u"first");
    c.SetExtension(u"second");
    EXPECT_EQ(c.GetXItemCount(), 2);
    EXPECT_EQ(c.GetExtension(), CString(u"first"));
    c.DeleteXItem(0);
    EXPECT_EQ(c.GetExtension(), CString(u"second"));
}

// Every field and list is filled, with an apostrophe and non-ASCII text, so a comparison or copy
// that drops any part shows up.
void Populate(CContact& c) {
    c.name.family = u"O'Brien";
    c.name.given = u"Zoë";
    c.phonetic_name.family = u"オブライエン";
    c.org_title = u"Engineer";
    c.photo = u"/photos/zoe.png";
    c.favorite = 1;
    c.obj_uid = u"UID";
    c.NewAddress(u"PO 1", u"Flat 2", u"Main St", u"Town", u"Region", u"12345", u"Land", 4, -1);
    c.NewTelephone(u"+4912345", 2, false, -1);
    c.NewTelephone(u"0800", 7, true, -1);
    c.NewEmail(u"zoe@x.org", 1, -1);
    c.NewURL(u"http://x.org", 1, -1);
    c.NewNickname(u"Zo");
    c.NewMessenger(u"zoe@im", 3);
    c.NewOrganization(u"Acme", u"Lead", u"R&D", 1);
    c.NewContactEvent(COleDateTimeNull(30000.0), 1)->event_luna = 1;
    c.NewComment(u"likes tea");
    c.NewGroup(u"Family");
    c.SetExtension(u"ext");
}

TEST(ContactRecord, ComparisonIgnoresIdentityAndGroups) {
    CContact a;
    CContact b;
    Populate(a);
    Populate(b);
    EXPECT_TRUE(a == b);
    // Favorite, UID, groups, phonetic name and id all change here, and the contacts still compare
    // equal; the photo alone then makes them differ.
    b.favorite = 0;
    b.obj_uid = u"OTHER";
    b.NewGroup(u"Work");
    b.phonetic_name.family = u"x";
    b.id = 99;
    EXPECT_TRUE(a == b);
    b.photo = u"other.png";
    EXPECT_TRUE(a != b);

    CContact x;
    CContact y;
    x.NewEmail(u"1@x.org", 0, -1);
    x.NewEmail(u"2@x.org", 0, -1);
    y.NewEmail(u"2@x.org", 0, -1);
    y.NewEmail(u"1@x.org", 0, -1);
    // The same emails in another order make the contacts unequal, so list order is part of contact
    // equality.
    EXPECT_FALSE(x == y);
    CContact z;
    z.NewComment(u"c");
    EXPECT_FALSE(CContact() == z);
}

TEST(ContactRecord, CloneIsEqualAndIndependent) {
    CContact source;
    Populate(source);
    source.id = 42;
    // Clone returns a new contact owned by the caller, which is why unique_ptr holds it.
    std::unique_ptr<CContact> clone(source.Clone());
    EXPECT_TRUE(*clone == source);
    // Clone also copies what equality ignores: the id, UID, extension, groups, default flag and
    // luna flag.
    EXPECT_EQ(clone->id, 42);
    EXPECT_EQ(clone->obj_uid, CString(u"UID"));
    EXPECT_EQ(clone->GetExtension(), CString(u"ext"));
    EXPECT_EQ(clone->GetGroupCount(), 1);
    EXPECT_TRUE(clone->GetTelephone(1)->is_default);
    // The entries are separate objects, so changing the clone (below) leaves the source's number
    // and email list as they were.
    EXPECT_NE(clone->GetTelephone(0), source.GetTelephone(0));
    EXPECT_EQ(clone->GetContactEvent(0)->event_luna, 1);

    clone->GetTelephone(0)->SetNumber(u"changed");
    clone->DeleteAllEmail();
    EXPECT_EQ(source.GetTelephone(0)->GetNumber(), CString(u"+4912345"));
    EXPECT_EQ(source.GetEmailCount(), 1);
    EXPECT_FALSE(*clone == source);

    CContact target;
    target.NewEmail(u"gone@x.org", 0, -1);
    // Assignment replaces the target's existing email rather than adding to it.
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.GetEmail(0)->GetEmail(), CString(u"zoe@x.org"));
}

}  // namespace
