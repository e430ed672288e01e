// The contact store's extension items, the organization units it keeps beside
// them, and its save that replaces records in place (what an import of a
// record already in the profile does).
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

// Every unit of an organization comes back, through both saves, at its
// organization (an empty one before it is not stored and takes no place);
// org_additional's column keeps the first unit, and no unit shows as an
// extension item.
TEST_F(ContactReplaceTest, AllUnitsOfEachOrganizationAreKept) {
    const auto fill = [](CContact& c) {
        c.name.family = u"Units";
        c.NewXItem(u"X-ONE", u"first", 0, -1);
        c.NewOrganization();  // empty: not stored
        COrganization* company = c.NewOrganization(u"Company", u"Lead", u"Dept", 0);
        company->org_additional.Add(u"Team");
        company->org_additional.Add(u"Squad; B");
        c.NewOrganization(u"Club", nullptr, nullptr, 5);
        COrganization* board = c.NewOrganization(u"Board", nullptr, u"North", 0);
        board->org_additional.Add(u"Region 2");
    };
    const std::vector<std::vector<QString>> expected = {
        {"Dept", "Team", "Squad; B"}, {}, {"North", "Region 2"}};
    const auto check = [&](const char* save) {
        SCOPED_TRACE(save);
        CContacts loaded;
        ASSERT_EQ(loaded.OpenFromDB(1, 0), 1);
        const CContact* c = loaded.GetAt(0);
        ASSERT_EQ(c->GetOrganizationCount(), 3);
        for (int i = 0; i < 3; ++i) {
            std::vector<QString> units;
            for (INT_PTR k = 0; k < c->GetOrganization(i)->org_additional.GetSize(); ++k)
                units.push_back(c->GetOrganization(i)->org_additional[k].ToQString());
            EXPECT_EQ(units, expected[i]) << i;
        }
        ASSERT_EQ(c->GetXItemCount(), 1);
        EXPECT_EQ(c->GetXItem(0)->name, CString(u"X-ONE"));
        EXPECT_EQ(Scalar("select org_additional from ContactOrganizations where org_name='Company'")
                      .toString(),
                  QString("Dept"));
    };
    CContacts contacts;
    fill(*contacts.AddNew());
    ASSERT_EQ(contacts.SaveToDB(1, 0, false), 1);
    check("SaveToDB");

    CContacts again;
    CContact* replacing = again.AddNew();
    fill(*replacing);
    replacing->id = contacts.GetAt(0)->id;
    ASSERT_EQ(again.SaveReplacingToDB(1), 1);
    check("SaveReplacingToDB");
}

}  // namespace
