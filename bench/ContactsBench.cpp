// Full contacts (three numbers, two e-mails, an address, a nickname, an
// event, a comment and a group membership each): CContacts::SaveToDB and
// OpenFromDB against their raw SQLite counterparts.
#include <map>
#include <memory>

#include "contacts/Contacts.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kProfile = 1;
constexpr int kGroup = 1;

CString Text(LPCWSTR format, int i) {
    CString text;
    text.Format(format, i);
    return text;
}

// N contacts, built once per N and kept for the whole run.
CContacts& Fixture(int n) {
    static std::map<int, std::unique_ptr<CContacts>> built;
    auto& slot = built[n];
    if (!slot) {
        slot = std::make_unique<CContacts>();
        for (int i = 0; i < n; ++i) {
            CContact* contact = slot->AddNew();
            contact->name.given = Text(u"Given%d", i);
            contact->name.family = Text(u"O'Family%d", i);
            contact->org_title = u"Engineer";
            contact->obj_uid = Text(u"00000000-0000-0000-0000-%012d", i);
            contact->created_time = COleDateTime(45000.25);
            contact->modified_time = COleDateTime(45001.5);
            contact->xmodified_time = COleDateTime(45001.5);
            contact->NewTelephone(Text(u"+4930%07d", i), 2, false, -1);
            contact->NewTelephone(Text(u"+49170%07d", i), 4, false, -1);
            contact->NewTelephone(u"+4930123456", 7, false, -1);
            contact->NewEmail(Text(u"person%d@example.org", i), 1, -1);
            contact->NewEmail(Text(u"work%d@example.com", i), 2, -1);
            contact->NewAddress(u"", u"Floor 2", Text(u"Main Street %d", i), u"Berlin", u"BE",
                                u"10115", u"Germany", 1, -1);
            contact->NewNickname(Text(u"Nick%d", i));
            contact->NewContactEvent(COleDateTimeNull(COleDateTime(30000.0 + i % 9000)), 1);
            contact->NewComment(u"Met at the conference; call back next week.");
        }
    }
    return *slot;
}

const bool registered = [] {
    StoreFamily family;
    family.name = "contacts";
    family.sizes = {1000, 10000, 20000, 100000};
    family.save = [](int n) { return Fixture(n).SaveToDB(kProfile, kGroup, false); };
    family.load = [](long& count) {
        auto loaded = std::make_shared<CContacts>();
        count = loaded->OpenFromDB(kProfile, 0);
        return std::shared_ptr<void>(loaded);
    };
    family.perRecordLoad = [] {
        CContacts contacts;
        contacts.m_nProfileId = kProfile;
        SQLMaker maker;
        const CString select = contacts.MakeSelectQueryWithoutDeleteItem(maker);
        PerRecordLoad(contacts, select, [&](QList<QVariant>& row) {
            const int id = maker.GetInt(row, u"contact_id");
            CContact* contact = contacts.AddNew();
            contacts.OpenFromDB_Number(id, contact);
            contacts.OpenFromDB_Email(id, contact);
            contacts.OpenFromDB_Url(id, contact);
            contacts.OpenFromDB_Address(id, contact);
            contacts.OpenFromDB_Nickname(id, contact);
            contacts.OpenFromDB_Messenger(id, contact);
            contacts.OpenFromDB_Organization(id, contact);
            contacts.OpenFromDB_ContactEvent(id, contact);
            contacts.OpenFromDB_Comment(id, contact);
        });
    };
    RegisterStoreBenchmarks(family);
    return true;
}();

}  // namespace
