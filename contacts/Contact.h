// CContact: one contact of the phone book. A record with a structured and a
// phonetic name, a few single texts, seven owned lists of value objects and
// three lists of plain texts (nicknames, comments, group names).
//
// The contact also builds its own insert statements and writes its own
// sub-table rows through a database manager attached to it (setDBManager).
// The attached manager belongs to whoever attached it; a manager a saver had
// to open for itself belongs to the contact and is closed when it is detached
// or when the contact is destroyed.
#pragma once

#include "contacts/ContactValues.h"
#include "contacts/EntryList.h"
#include "model/Item.h"

class PimsDBManager;
struct ContactRows;

class ZPDATAMGR_EXPORT CContact : public CVObject {
public:
    CContact() = default;
    ~CContact() override;
    CContact(const CContact&) = delete;
    CContact& operator=(const CContact& source);
    // A new contact, copy of this one; the caller owns it.
    CContact* Clone() const;

    // Counts of the nine stored lists, then their entries index by index,
    // then name, org_title and photo. Identity, times, extension items,
    // favorite, phonetic name and groups play no part.
    bool operator==(const CContact& other) const;
    bool operator!=(const CContact& other) const { return !(*this == other); }

    // Addresses
    CPostalAddress* NewAddress() { return addresses.New(); }
    CPostalAddress* NewAddress(LPCWSTR street, unsigned long type, int tag) {
        return addresses.New(street, type, tag);
    }
    CPostalAddress* NewAddress(LPCWSTR post_office, LPCWSTR extended_address, LPCWSTR street,
                               LPCWSTR locality, LPCWSTR region, LPCWSTR postal_code,
                               LPCWSTR country, unsigned long type, int tag) {
        return addresses.New(post_office, extended_address, street, locality, region, postal_code,
                             country, type, tag);
    }
    int GetAddressCount() const { return addresses.GetCount(); }
    CPostalAddress* GetAddress(int index) { return addresses.GetAt(index); }
    const CPostalAddress* GetAddress(int index) const { return addresses.GetAt(index); }
    void DeleteAddress(int index) { addresses.Delete(index); }
    void DeleteAddress(const CPostalAddress* entry) { addresses.Delete(entry); }
    void DeleteAllAddress() { addresses.DeleteAll(); }

    // Telephone numbers
    CTelephoneNumber* NewTelephone() { return telephones.New(); }
    CTelephoneNumber* NewTelephone(LPCWSTR number, unsigned long type, bool is_default, int tag);
    int GetTelephoneCount() const { return telephones.GetCount(); }
    CTelephoneNumber* GetTelephone(int index) { return telephones.GetAt(index); }
    const CTelephoneNumber* GetTelephone(int index) const { return telephones.GetAt(index); }
    void DeleteTelephone(int index) { telephones.Delete(index); }
    void DeleteTelephone(const CTelephoneNumber* entry) { telephones.Delete(entry); }
    void DeleteAllTelephone() { telephones.DeleteAll(); }

    // E-mail addresses
    CEmail* NewEmail() { return emails.New(); }
    CEmail* NewEmail(LPCWSTR address, unsigned long type, int tag) {
        return emails.New(address, type, tag);
    }
    int GetEmailCount() const { return emails.GetCount(); }
    CEmail* GetEmail(int index) { return emails.GetAt(index); }
    const CEmail* GetEmail(int index) const { return emails.GetAt(index); }
    void DeleteEmail(int index) { emails.Delete(index); }
    void DeleteEmail(const CEmail* entry) { emails.Delete(entry); }
    void DeleteAllEmail() { emails.DeleteAll(); }

    // URLs
    CURL* NewURL() { return urls.New(); }
    CURL* NewURL(LPCWSTR url, unsigned long type, int tag) { return urls.New(url, type, tag); }
    int GetURLCount() const { return urls.GetCount(); }
    CURL* GetURL(int index) { return urls.GetAt(index); }
    const CURL* GetURL(int index) const { return urls.GetAt(index); }
    void DeleteURL(int index) { urls.Delete(index); }
    void DeleteURL(const CURL* entry) { urls.Delete(entry); }
    void DeleteAllURL() { urls.DeleteAll(); }

    // Messengers
    CMessenger* NewMessenger() { return messengers.New(); }
    CMessenger* NewMessenger(LPCWSTR messenger_address, unsigned long messenger_type) {
        return messengers.New(messenger_type, messenger_address);
    }
    int GetMessengerCount() const { return messengers.GetCount(); }
    CMessenger* GetMessenger(int index) { return messengers.GetAt(index); }
    const CMessenger* GetMessenger(int index) const { return messengers.GetAt(index); }
    void DeleteMessenger(int index) { messengers.Delete(index); }
    void DeleteMessenger(const CMessenger* entry) { messengers.Delete(entry); }
    void DeleteAllMessenger() { messengers.DeleteAll(); }
    // Replaces the messenger at `index`; an index at or past the count does nothing.
    void SetMessenger(int index, CString messenger_address, unsigned long messenger_type);

    // Organizations
    COrganization* NewOrganization() { return organizations.New(); }
    COrganization* NewOrganization(unsigned long org_type);
    COrganization* NewOrganization(LPCWSTR org_name, LPCWSTR org_position, LPCWSTR org_additional,
                                   unsigned long org_type) {
        return organizations.New(org_name, org_position, org_additional, org_type);
    }
    int GetOrganizationCount() const { return organizations.GetCount(); }
    COrganization* GetOrganization(int index) { return organizations.GetAt(index); }
    const COrganization* GetOrganization(int index) const { return organizations.GetAt(index); }
    void DeleteOrganization(int index) { organizations.Delete(index); }
    void DeleteOrganization(const COrganization* entry) { organizations.Delete(entry); }
    void DeleteAllOrganization() { organizations.DeleteAll(); }

    // Events
    CContactEvent* NewContactEvent() { return events.New(); }
    CContactEvent* NewContactEvent(COleDateTimeNull event_date, unsigned long event_type) {
        return events.New(event_type, event_date);
    }
    int GetContactEventCount() const { return events.GetCount(); }
    CContactEvent* GetContactEvent(int index) { return events.GetAt(index); }
    const CContactEvent* GetContactEvent(int index) const { return events.GetAt(index); }
    void DeleteContactEvent(int index) { events.Delete(index); }
    void DeleteContactEvent(const CContactEvent* entry) { events.Delete(entry); }
    void DeleteAllContactEvent() { events.DeleteAll(); }
    // Replaces the event at `index` (event_luna 0); an index at or past the count does nothing.
    void SetContactEvent(int index, COleDateTimeNull event_date, unsigned long event_type);

    // The first event of that kind: its index and date, true; else index -1, false.
    bool GetBirthDate(int& index, COleDateTimeNull& date);
    bool GetAnniversary(int& index, COleDateTimeNull& date);

    // Text lists. Empty texts are not appended; reading at or past the count
    // gives the empty text; removing by text removes the last equal entry.
    void NewNickname(LPCWSTR text);
    int GetNicknameCount() const { return static_cast<int>(nicknames.GetSize()); }
    CString GetNickname(int index);
    CString GetNickname(int index) const;
    void DeleteNickname(int index);
    void DeleteNickname(CString text);
    void DeleteAllNickname() { nicknames.RemoveAll(); }

    void NewComment(LPCWSTR text);
    int GetCommentCount() const { return static_cast<int>(comments.GetSize()); }
    CString GetComment(int index);
    CString GetComment(int index) const;
    void DeleteComment(int index);
    void DeleteComment(CString text);
    void DeleteAllComment() { comments.RemoveAll(); }

    void NewGroup(LPCWSTR text);
    int GetGroupCount() const { return static_cast<int>(groups.GetSize()); }
    void GetGroup(int index, CString& out) const;
    void DeleteGroup(int index);
    void DeleteGroup(CString text);
    void DeleteAllGroup() { groups.RemoveAll(); }

    // The "X-PBOEXTENSION" extension text: set appends, get reads the first.
    void SetExtension(CString text);
    CString GetExtension() const;

    // Attaches a manager the contact does not own / detaches it.
    void setDBManager(PimsDBManager* manager);
    void releaseDB();

    // Statement builders; see ContactStore.cpp.
    CString MakeInsertQuery(int nProfileId);
    CString MakeInsertNumberQuery(CTelephoneNumber* number);
    CString MakeInsertEmailQuery(CEmail* email);
    CString MakeInsertUrlQuery(CURL* url);
    CString MakeInsertAddressQuery(CPostalAddress* address);
    CString MakeInsertNicknameQuery(CString nickname);
    CString MakeInsertMessengerQuery(CMessenger* messenger);
    CString MakeInsertOrganizationQuery(COrganization* organization);
    CString MakeInsertContactEventQuery(CContactEvent* event);
    CString MakeInsertCommentQuery(CString comment);

    // Sub-table savers: insert this contact's entries of one kind under its
    // current id; 1 on success, 0 when an insert failed.
    int SaveToDB_Number(int& nDefaultNumberId);
    int SaveToDB_Email();
    int SaveToDB_Url();
    int SaveToDB_Address();
    int SaveToDB_Nickname();
    int SaveToDB_Messenger();
    int SaveToDB_Organization();
    int SaveToDB_ContactEvent();
    int SaveToDB_Comment();
    void SetDefaultNumber(int nProfileId, int nNumberId);

    int favorite = 0;
    CName name;
    CName phonetic_name;
    CString org_title;
    CString photo;
    CEntryList<CPostalAddress> addresses;
    CEntryList<CTelephoneNumber> telephones;
    CEntryList<CEmail> emails;
    CEntryList<CURL> urls;
    CStringArray groups;
    CStringArray nicknames;
    CEntryList<CMessenger> messengers;
    CEntryList<COrganization> organizations;
    CEntryList<CContactEvent> events;
    CStringArray comments;
    PimsDBManager* db_manager = nullptr;

private:
    friend struct ContactRows;
    bool FindEvent(UINT type, int& index, COleDateTimeNull& date) const;
    // The attached manager, or one opened for the contact itself.
    PimsDBManager* ManagerForSave();

    PimsDBManager* m_ownManager = nullptr;
};
