// The contact store's extension items (table ContactExtensions) and the save
// that replaces existing records in place, which an import uses so that a
// record keeps its id when the same record comes in again.
#include <unordered_map>

#include "contacts/ContactStore.h"
#include "contacts/ContactTables.h"
#include "model/SavePass.h"
#include "model/Utilities.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "storage/Statements.h"

namespace {

// Decimal text of an id, for the statements built in this file.
CString IdText(int id) {
    CString text;
    text.Format(u"%d", id);
    return text;
}

// The group names of a collection's contacts, resolved to the profile's group
// ids (compared without case, as MakeGroupPairs does); missing groups are created.
std::vector<std::pair<CString, int>> ResolveGroups(const CContacts& contacts, int nProfileId) {
    CContactGroups groups;
    groups.OpenFromDB(nProfileId);
    std::vector<std::pair<CString, int>> resolved;
    // The id of the first group whose name matches without regard to case, or -1 when none does.
    auto find = [&](const CString& name) {
        for (int k = 0; k < groups.GetCount(); ++k) {
            if (groups.GetAt(k)->group_name.CompareNoCase(name) == 0)
                return groups.GetAt(k)->id;
        }
        return -1;
    };
    for (int i = 0; i < contacts.GetCount(); ++i) {
        const CContact* contact = contacts.GetAt(i);
        for (int g = 0; g < contact->GetGroupCount(); ++g) {
            CString name;
            contact->GetGroup(g, name);
            // Empty names, and names that already have a group, create nothing.
            if (name.IsEmpty() || find(name) >= 0)
                continue;
            CContactGroups created;
            created.AddNew()->group_name = name;
            // Only a successful save reloads the list. DeleteAll comes first because OpenFromDB
            // appends, and the reload lets a later contact that names the same group in another
            // case find it instead of creating it again. When the save fails, the next contact
            // with that name tries again.
            if (created.SaveToDB(nProfileId, true) == 1) {
                groups.DeleteAll();
                groups.OpenFromDB(nProfileId);
            }
        }
    }
    // The result lists every group of the profile in load order, not only the names the contacts
    // use.
    for (int k = 0; k < groups.GetCount(); ++k)
        resolved.emplace_back(groups.GetAt(k)->group_name, groups.GetAt(k)->id);
    return resolved;
}

}  // namespace

// The rows of ContactExtensions that hold an organization's units past the
// first (ContactOrganizations.org_additional holds one text): name this text,
// value the unit, params the organization's position among the stored ones.
// They are not extension items and load back into org_additional.
constexpr char16_t kOrgUnitRow[] = u"X-ZP-ORG-UNIT";

// Each row goes through the collection's manager; the first failed insert returns false, and the
// rows written before it stay.
bool CContacts::SaveExtensions(const CContact* contact) {
    const auto insert = [&](const CString& name, const CString& value, unsigned long params) {
        SQLMaker maker;
        maker.Clear();
        maker.AddInt(u"contact_id", contact->id);
        maker.AddText(u"name", name);
        maker.AddText(u"value", value);
        maker.AddInt(u"params", static_cast<int>(params));
        return statements::Insert(m_pDBManager, maker.MakeInsertQuery(u"ContactExtensions")) >= 0;
    };
    for (int i = 0; i < contact->GetXItemCount(); ++i) {
        const CXItem* item = contact->GetXItem(i);
        if (!insert(item->name, item->value, item->type))
            return false;
    }
    int stored = 0;
    for (int i = 0; i < contact->GetOrganizationCount(); ++i) {
        const COrganization* org = contact->GetOrganization(i);
        if (org->IsEmpty())
            continue;  // not stored, so it takes no position
        // Unit 0 is stored in the organization's own row, so only units from index 1 get rows
        // here. Example: organizations [empty, A with units u0,u1,u2]: the empty one is skipped, A
        // takes position 0, and rows u1 and u2 are written with params 0.
        for (INT_PTR k = 1; k < org->org_additional.GetSize(); ++k) {
            if (!insert(kOrgUnitRow, org->org_additional[k], static_cast<unsigned long>(stored)))
                return false;
        }
        ++stored;
    }
    return true;
}

void CContacts::LoadExtensions(const CString& mainSelect, const std::vector<CContact*>& loaded) {
    if (loaded.empty())
        return;
    std::unordered_map<int, CContact*> byId;
    // An id that appears twice maps to the later contact.
    for (CContact* contact : loaded) byId[contact->id] = contact;
    CString sql;
    // The main select is nested as a subquery, so only the rows of the contacts it returned are
    // read; rowid order brings the unit rows back in the order they were written.
    sql.Format(
        u"select contact_id,name,value,params from ContactExtensions where contact_id in "
        u"(select contact_id from (%s)) order by rowid",
        static_cast<LPCWSTR>(mainSelect));
    // A store without the table (a previous-generation file) gives no rows.
    const QList<QList<QVariant>> rows = statements::Rows(m_pDBManager, sql);
    for (const QList<QVariant>& row : rows) {
        if (row.size() < 4)
            continue;
        const auto found = byId.find(row[0].toInt());
        if (found == byId.end())
            continue;
        CContact* contact = found->second;
        const CString name(row[1].toString());
        // Unit rows are appended after the first unit, which came from the organization row;
        // LoadOnHeldManager calls this after the sub-tables, so the organizations are already
        // there. A position outside the loaded organizations is dropped.
        if (name == CString(kOrgUnitRow)) {
            const int position = row[3].toInt();
            if (position >= 0 && position < contact->GetOrganizationCount())
                contact->GetOrganization(position)->org_additional.Add(CString(row[2].toString()));
            continue;
        }
        // Any other row becomes an extension item, with params as its type and tag -1.
        contact->NewXItem(name, CString(row[2].toString()), row[3].toUInt(), -1);
    }
}

// Every column of the main row is overwritten, matched on both contact id and profile.
// default_number_id goes back to NULL because the numbers are written again, and the save sets it
// only when a default number comes out. An empty obj_uid gets a fresh identifier in this statement
// only.
bool CContacts::UpdateMainRow(const CContact* c, int nProfileId) {
    StatementClock clock;
    CString sql;
    sql.Format(
        u"UPDATE Contacts SET given_name=%s,family_name=%s,additional_name=%s,prefix_name=%s,"
        u"suffix_name=%s,phonetic_given=%s,phonetic_family=%s,phonetic_middle=%s,"
        u"created_time=%s,modified_time=%s,xmodified_time=%s,org_title=%s,favorite=%d,"
        u"outlook_id=%s,photo=%s,obj_uid=%s,default_number_id=NULL WHERE contact_id=%d AND "
        u"profile_id=%d",
        static_cast<LPCWSTR>(SQLMaker::Quote(c->name.given)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->name.family)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->name.additional)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->name.prefix)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->name.suffix)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->phonetic_name.given)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->phonetic_name.family)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->phonetic_name.additional)),
        static_cast<LPCWSTR>(SQLMaker::DateText(clock.Stamp(c->created_time).m_dt)),
        static_cast<LPCWSTR>(SQLMaker::DateText(clock.Stamp(c->modified_time).m_dt)),
        static_cast<LPCWSTR>(SQLMaker::DateText(clock.Stamp(c->xmodified_time).m_dt)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->org_title)), c->favorite,
        static_cast<LPCWSTR>(SQLMaker::Quote(c->outlook_id)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->photo)),
        static_cast<LPCWSTR>(SQLMaker::Quote(c->obj_uid.IsEmpty() ? NewObjUid() : c->obj_uid)),
        c->id, nProfileId);
    return statements::Run(m_pDBManager, sql);
}

long CContacts::SaveReplacingToDB(int nProfileId) {
    // An empty collection keeps its previous profile.
    if (GetCount() != 0)
        m_nProfileId = nProfileId;
    // Groups are resolved once before the pass, with missing ones created, so writeMemberships
    // only looks names up.
    const std::vector<std::pair<CString, int>> groupIds =
        GetCount() != 0 ? ResolveGroups(*this, nProfileId) : std::vector<std::pair<CString, int>>();
    auto writeMemberships = [&](const CContact* contact) {
        for (int g = 0; g < contact->GetGroupCount(); ++g) {
            CString name;
            contact->GetGroup(g, name);
            // The first group that matches without regard to case gets the membership. A name with
            // no group, such as an empty one or one whose creation failed, is skipped without
            // failing the contact.
            for (const auto& [groupName, groupId] : groupIds) {
                if (groupName.CompareNoCase(name) != 0)
                    continue;
                if (SaveToDB_Group(contact->id, groupId) == 0)
                    return false;
                break;
            }
        }
        return true;
    };
    return RunSavePass(
        {m_pDBManager, &m_nRunning, &s_bCancel, m_pParentWnd, m_nMessage},
        [this] { return GetCount(); },
        [&](int i, PimsDBManager* manager) {
            CContact* contact = GetAt(i);
            contact->setDBManager(manager);
            const CString idText = IdText(contact->id);
            // A contact counts as existing only when it has a positive id with a Contacts row in
            // this profile; an id from another profile is saved as a new contact.
            const bool exists =
                contact->id > 0 &&
                !statements::Rows(m_pDBManager,
                                  CString(u"select contact_id from Contacts where contact_id=") +
                                      idText + CString(u" and profile_id=") + IdText(nProfileId))
                     .isEmpty();
            if (!exists) {
                // A failed insert then leaves -1 rather than an id that names no row of this
                // profile.
                contact->id = -1;
                // Group 0 makes SaveContact write no membership, since writeMemberships writes
                // them by name.
                return SaveContact(contact, nProfileId, 0, false) && writeMemberships(contact);
            }
            // A failed main-row update stops before any entry row is touched.
            if (!UpdateMainRow(contact, nProfileId))
                return false;
            ContactRows::DeleteContentRows(m_pDBManager->GetDBControl(), idText);
            int defaultNumberId = -1;
            // The chain stops at the first saver that fails; the savers after it do not run.
            const bool written =
                contact->SaveToDB_Number(defaultNumberId) != 0 && contact->SaveToDB_Email() != 0 &&
                contact->SaveToDB_Url() != 0 && contact->SaveToDB_Address() != 0 &&
                contact->SaveToDB_Nickname() != 0 && contact->SaveToDB_Messenger() != 0 &&
                contact->SaveToDB_Organization() != 0 && contact->SaveToDB_ContactEvent() != 0 &&
                contact->SaveToDB_Comment() != 0 && SaveExtensions(contact) &&
                writeMemberships(contact);
            // Only a fully written contact with a saved number gets its default number back.
            if (written && defaultNumberId != -1)
                SetDefaultNumber(nProfileId, contact->id, defaultNumberId);
            return written;
        },
        NeverSkip(), [this](int i) { GetAt(i)->releaseDB(); });
}
