/*
 * Implements CContact copying, comparison, list-entry accessors and the manager a save runs
 * through. Nicknames, comments and groups share the helpers in the anonymous namespace: only
 * non-empty texts are appended, a negative index throws, and an index past the end yields empty
 * text or does nothing. The extension text lives as an X item under kExtensionName. db_manager is
 * either attached by setDBManager or created on demand by ManagerForSave into m_ownManager, which
 * manager_slot releases when another manager is attached, when releaseDB runs, or on destruction.
 */
#include "contacts/Contact.h"

#include "model/Collection.h"
#include "storage/PimsDBManager.h"

namespace {
// The rules shared by the three text lists.
void AppendText(CStringArray& list, LPCWSTR text) {
    // Null or empty text is dropped silently, so these lists never gain empty entries through this
    // path.
    if (text != nullptr && text[0] != 0)
        list.Add(text);
}

CString TextAt(const CStringArray& list, int index) {
    if (index < 0)
        AfxThrowInvalidArgException();
    // For a two-entry list, index 5 returns an empty CString rather than failing.
    return index < list.GetSize() ? list[index] : CString();
}

void RemoveTextAt(CStringArray& list, int index) {
    if (index < 0)
        AfxThrowInvalidArgException();
    if (index < list.GetSize())
        list.RemoveAt(index);
}

// Removes the last entry equal to `text`; an empty text removes nothing.
void RemoveText(CStringArray& list, const CString& text) {
    if (text.IsEmpty())
        return;
    // Scanning from the back removes the last match: {"a","b","a"} minus "a" leaves {"a","b"}.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i] == text) {
            list.RemoveAt(i);
            return;
        }
    }
}

// Indexes `b` with `a`'s positions, so `b` must be at least as long. operator== checks the sizes
// before calling this. Order matters: {"x","y"} and {"y","x"} differ.
bool SameTexts(const CStringArray& a, const CStringArray& b) {
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

constexpr char16_t kExtensionName[] = u"X-PBOEXTENSION";
}  // namespace

CContact::~CContact() {
    manager_slot::Release(m_ownManager);
}

CContact& CContact::operator=(const CContact& source) {
    if (&source == this)
        return *this;
    // Neither db_manager nor m_ownManager is copied, so the target keeps its own manager state.
    CopyVObject(source);
    favorite = source.favorite;
    name = source.name;
    phonetic_name = source.phonetic_name;
    org_title = source.org_title;
    photo = source.photo;
    addresses.CopyFrom(source.addresses);
    telephones.CopyFrom(source.telephones);
    emails.CopyFrom(source.emails);
    urls.CopyFrom(source.urls);
    groups.Copy(source.groups);
    nicknames.Copy(source.nicknames);
    messengers.CopyFrom(source.messengers);
    organizations.CopyFrom(source.organizations);
    events.CopyFrom(source.events);
    comments.Copy(source.comments);
    return *this;
}

CContact* CContact::Clone() const {
    // The copy is built by assignment, so it carries no manager from this contact; the caller owns
    // it.
    auto* copy = new CContact();
    *copy = *this;
    return copy;
}

bool CContact::operator==(const CContact& other) const {
    const bool sameCounts = addresses.GetCount() == other.addresses.GetCount() &&
                            telephones.GetCount() == other.telephones.GetCount() &&
                            emails.GetCount() == other.emails.GetCount() &&
                            urls.GetCount() == other.urls.GetCount() &&
                            nicknames.GetSize() == other.nicknames.GetSize() &&
                            messengers.GetCount() == other.messengers.GetCount() &&
                            organizations.GetCount() == other.organizations.GetCount() &&
                            events.GetCount() == other.events.GetCount() &&
                            comments.GetSize() == other.comments.GetSize();
    // Counts are checked first so each entry-by-entry comparison below pairs lists of equal
    // length.
    if (!sameCounts)
        return false;
    const bool sameEntries =
        addresses.SameEntries(other.addresses) && telephones.SameEntries(other.telephones) &&
        emails.SameEntries(other.emails) && urls.SameEntries(other.urls) &&
        SameTexts(nicknames, other.nicknames) && messengers.SameEntries(other.messengers) &&
        organizations.SameEntries(other.organizations) && events.SameEntries(other.events) &&
        SameTexts(comments, other.comments);
    // favorite, phonetic_name and groups take no part in equality, although assignment copies
    // them.
    return sameEntries && name == other.name && org_title == other.org_title &&
           photo == other.photo;
}

CTelephoneNumber* CContact::NewTelephone(LPCWSTR number, unsigned long type, bool is_default,
                                         int tag) {
    CTelephoneNumber* entry = telephones.New(number, type, tag);
    entry->is_default = is_default;
    return entry;
}

COrganization* CContact::NewOrganization(unsigned long org_type) {
    COrganization* entry = organizations.New();
    entry->org_type = static_cast<UINT>(org_type);
    return entry;
}

void CContact::SetMessenger(int index, CString messenger_address, unsigned long messenger_type) {
    if (index < 0)
        AfxThrowInvalidArgException();
    // An index at or past the end is ignored silently, while a negative one throws.
    if (index >= messengers.GetCount())
        return;
    messengers.Replace(index, new CMessenger(messenger_type, messenger_address));
}

void CContact::SetContactEvent(int index, COleDateTimeNull event_date, unsigned long event_type) {
    if (index < 0)
        AfxThrowInvalidArgException();
    if (index >= events.GetCount())
        return;
    events.Replace(index, new CContactEvent(event_type, event_date));
}

// The first event of the type wins. On a miss, `index` becomes -1 and `date` is left untouched.
bool CContact::FindEvent(UINT type, int& index, COleDateTimeNull& date) const {
    for (int i = 0; i < events.GetCount(); ++i) {
        if (events.GetAt(i)->event_type == type) {
            index = i;
            date = events.GetAt(i)->event_date;
            return true;
        }
    }
    index = -1;
    return false;
}

bool CContact::GetBirthDate(int& index, COleDateTimeNull& date) {
    return FindEvent(CContactEvent::kBirthday, index, date);
}

bool CContact::GetAnniversary(int& index, COleDateTimeNull& date) {
    return FindEvent(CContactEvent::kAnniversary, index, date);
}

void CContact::NewNickname(LPCWSTR text) {
    AppendText(nicknames, text);
}
CString CContact::GetNickname(int index) {
    return TextAt(nicknames, index);
}
CString CContact::GetNickname(int index) const {
    return TextAt(nicknames, index);
}
void CContact::DeleteNickname(int index) {
    RemoveTextAt(nicknames, index);
}
void CContact::DeleteNickname(CString text) {
    RemoveText(nicknames, text);
}

void CContact::NewComment(LPCWSTR text) {
    AppendText(comments, text);
}
CString CContact::GetComment(int index) {
    return TextAt(comments, index);
}
CString CContact::GetComment(int index) const {
    return TextAt(comments, index);
}
void CContact::DeleteComment(int index) {
    RemoveTextAt(comments, index);
}
void CContact::DeleteComment(CString text) {
    RemoveText(comments, text);
}

void CContact::NewGroup(LPCWSTR text) {
    AppendText(groups, text);
}
void CContact::GetGroup(int index, CString& out) const {
    out = TextAt(groups, index);
}
void CContact::DeleteGroup(int index) {
    RemoveTextAt(groups, index);
}
void CContact::DeleteGroup(CString text) {
    RemoveText(groups, text);
}

void CContact::SetExtension(CString text) {
    NewXItem(kExtensionName, text, 0, -1);
}

CString CContact::GetExtension() const {
    const CXItem* item = FindXItem(kExtensionName);
    // Gives empty text when no X item of that name exists.
    return item != nullptr ? item->GetValue() : CString();
}

void CContact::setDBManager(PimsDBManager* manager) {
    // A manager of the contact's own is no longer reachable once another is attached.
    if (manager != m_ownManager)
        manager_slot::Release(m_ownManager);
    // Passing null also releases an owned manager, leaving the contact with none.
    db_manager = manager;
}

void CContact::releaseDB() {
    // Detaches first, so no pointer to the released manager remains in db_manager.
    db_manager = nullptr;
    manager_slot::Release(m_ownManager);
}

PimsDBManager* CContact::ManagerForSave() {
    // A manager is created only when none is attached. Later calls reuse it until setDBManager or
    // releaseDB releases it.
    if (db_manager == nullptr) {
        manager_slot::Replace(m_ownManager, new PimsDBManager());
        db_manager = m_ownManager;
    }
    return db_manager;
}
