// The contact store's extension items and its save that replaces records in
// place (what an import of a record already in the profile does).
#include <gtest/gtest.h>

#include <ZPDataMgr.h>

#include "support/TestStore.h"

namespace {

class ContactReplaceTest : public StoreTest {
protected:
    // Saves one contact named `family` with two extension items; its new id.
    int SaveOne(const char16_t* family) {
        CContacts contacts;
        CContact* c = contacts.AddNew();
        c->name.family = family;
        c->NewTelephone(u"111", telephone_type::kMobile, false, -1);
        c->NewXItem(u"X-ONE", u"first", 0, -1);
        c->NewXItem(u"item1.X-ABLABEL", u"Boat", 3, -1);
        EXPECT_EQ(contacts.SaveToDB(1, 0, true), 1);
        return c->id;
    }
};

TEST_F(ContactReplaceTest, ExtensionItemsAreSavedLoadedAndDeletedWithTheContact) {
    const int id = SaveOne(u"Ext");
    CContacts loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, 0), 1);
    const CContact* c = loaded.GetAt(0);
    ASSERT_EQ(c->GetXItemCount(), 2);
    EXPECT_EQ(c->GetXItem(0)->name, CString(u"X-ONE"));
    EXPECT_EQ(c->GetXItem(0)->value, CString(u"first"));
    EXPECT_EQ(c->GetXItem(1)->name, CString(u"item1.X-ABLABEL"));
    EXPECT_EQ(c->GetXItem(1)->GetParams(), 3u);

    CStringArray ids;
    CString idText;
    idText.Format(u"%d", id);
    ids.Add(idText);
    loaded.DeleteFromDB(ids, 1);
    EXPECT_EQ(Count("ContactExtensions"), 0);
}

TEST_F(ContactReplaceTest, ARecordOfTheProfileIsReplacedInPlaceAndOthersAreInserted) {
    const int id = SaveOne(u"Old");
    ASSERT_EQ(Count("OutlookContactLog"), 1);
    CContacts batch;
    CContact* update = batch.AddNew();
    update->id = id;
    update->name.family = u"New";
    update->NewTelephone(u"222", telephone_type::kHome, false, -1);
    update->NewGroup(u"Chess");
    update->NewXItem(u"X-TWO", u"second", 0, -1);
    CContact* other = batch.AddNew();
    other->id = 9999;  // no such record in the profile: inserted
    other->name.family = u"Other";
    other->NewGroup(u"chess");
    ASSERT_EQ(batch.SaveReplacingToDB(1), 2);
    EXPECT_EQ(update->id, id);
    EXPECT_NE(other->id, 9999);

    CContacts loaded;
    ASSERT_EQ(loaded.OpenFromDB(1, 0), 2);
    loaded.OpenGroupPairs(1);
    const CContact* replaced = loaded.GetById(id);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name.family, CString(u"New"));
    ASSERT_EQ(replaced->GetTelephoneCount(), 1);
    EXPECT_EQ(replaced->GetTelephone(0)->GetNumber(), CString(u"222"));
    ASSERT_EQ(replaced->GetXItemCount(), 1);
    EXPECT_EQ(replaced->GetXItem(0)->name, CString(u"X-TWO"));
    ASSERT_EQ(replaced->GetGroupCount(), 1);
    // One group for both spellings, two memberships; the Outlook log stays.
    EXPECT_EQ(Count("ContactGroups"), 1);
    EXPECT_EQ(Count("Contacts_ContactGroups"), 2);
    EXPECT_EQ(Count("OutlookContactLog"), 1);
    EXPECT_EQ(Count("ContactNumbers"), 1);
}

}  // namespace
