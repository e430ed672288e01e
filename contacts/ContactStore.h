// CContacts: the collection of contacts and, at the same time, the contact
// store. It loads the contacts of a phone profile (all, live, or changed since
// the last sync), imports them from a previous-generation store file, saves
// them as new records, trashes and deletes them, and translates between the
// group names of its contacts and the stored memberships.
//
// m_pDBManager holds the manager of the store call that is running; it is
// owned by the collection and null between calls (a failed save leaves it for
// the next call to replace, or for the destructor).
#pragma once

#include <QString>

#include <vector>

#include "contacts/Contact.h"
#include "contacts/ContactGroups.h"
#include "model/Collection.h"
#include "storage/SQLMaker.h"

class ZPDATAMGR_EXPORT CContacts : public CRecordArray<CContact, kContactDuplicate> {
public:
    CContacts();
    CContacts(CWnd* pParentWnd, UINT nMessage);
    ~CContacts() override;

    static void CancelSave() { s_bCancel = 1; }
    static int s_bCancel;

    // Loading. nMode 1 takes trashed contacts too; any other value only live
    // ones. Each returns the number of Contacts rows read (= contacts appended).
    long OpenFromDB(int nProfileId, int nMode);
    // Contacts created or modified after dLastSync; 0.0 takes every contact.
    long OpenFromDBWithLastSync(int nProfileId, double dLastSync);
    // The same as OpenFromDB, read from a previous-generation store file.
    long OpenFromLegacyDB(int nProfileId, int nMode, QString strPath);

    // Sub-table loaders: append the entries stored for nContactId; the number
    // of rows read.
    long OpenFromDB_Number(int nContactId, CContact* pContact);
    long OpenFromDB_Email(int nContactId, CContact* pContact);
    long OpenFromDB_Url(int nContactId, CContact* pContact);
    long OpenFromDB_Address(int nContactId, CContact* pContact);
    long OpenFromDB_Nickname(int nContactId, CContact* pContact);
    long OpenFromDB_Messenger(int nContactId, CContact* pContact);
    long OpenFromDB_Organization(int nContactId, CContact* pContact);
    long OpenFromDB_ContactEvent(int nContactId, CContact* pContact);
    long OpenFromDB_Comment(int nContactId, CContact* pContact);

    // Statement builders of the main table.
    CString MakeSelectQuery(SQLMaker& maker);
    CString MakeSelectQueryWithoutDeleteItem(SQLMaker& maker);
    CString MakeSelectQueryWithLastSync(SQLMaker& maker, double dLastSync);

    // Statement builders of the sub-tables, keyed by contact_id = strContactId.
    CString MakeSelectNumberQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectEmailQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectUrlQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectAddressQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectNicknameQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectMessengerQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectOrganizationQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectContactEventQuery(SQLMaker& maker, CString strContactId);
    CString MakeSelectCommentQuery(SQLMaker& maker, CString strContactId);

    QString GetCString2QString(CString str);

    // Saving: inserts every contact for nProfileId; the number saved, 0 for an
    // empty collection, -1 when a statement failed, -2 when cancelled.
    long SaveToDB(int nProfileId, int nGroupId, bool bWriteLog);
    // Saves every contact for nProfileId, each whole or not at all (one record
    // transaction each): a contact whose id is a record of the profile (live or
    // trashed) replaces that record's content in place (main row, entries,
    // extension items, group memberships; the id, the trash flag and the
    // Outlook log stay); any other contact is inserted and gets its new id.
    // Group names become memberships; groups the profile lacks are created
    // before the first record is written. Returns as SaveToDB.
    long SaveReplacingToDB(int nProfileId);
    int SaveToDB_Number(long nContactId, CContact* pContact, int& nDefaultNumberId);
    int SaveToDB_Email(long nContactId, CContact* pContact);
    int SaveToDB_Url(long nContactId, CContact* pContact);
    int SaveToDB_Address(long nContactId, CContact* pContact);
    int SaveToDB_Nickname(long nContactId, CContact* pContact);
    int SaveToDB_Messenger(long nContactId, CContact* pContact);
    int SaveToDB_Organization(long nContactId, CContact* pContact);
    int SaveToDB_ContactEvent(long nContactId, CContact* pContact);
    int SaveToDB_Comment(long nContactId, CContact* pContact);
    void SetDefaultNumber(int nProfileId, int nContactId, int nNumberId);
    // The Outlook identifier is stored exactly as given (apostrophes doubled
    // in the statement).
    void SetOutlookId(int nContactId, CString strOutlookId);
    int WriteOutlookContactLog(int nPcId, CString strOutlookId, int nProfileId);
    CString MakeModifyQuery(CContact* pContact, int nProfileId);

    // Trash and delete. Only id texts that are decimal integers are used, and
    // only ids whose Contacts row belongs to nProfileId or no longer exists;
    // others are skipped. The list forms empty `ids`. Each returns 1.
    int TrashFromDB(CStringArray& ids, int nProfileId);
    // What trashing one contact writes (is_deleted set, its Outlook identifier
    // and log entry cleared), run on `manager` inside the caller's transaction;
    // false when a statement failed. idText must be a decimal integer.
    static bool TrashContactRows(PimsDBManager* manager, const CString& idText, int nProfileId);
    // Takes contacts out of the trash (is_deleted cleared), with the id rules
    // of TrashFromDB. Returns 1.
    int RestoreFromTrash(CStringArray& ids, int nProfileId);
    int DeleteFromDB(CStringArray& ids, int nProfileId);
    int DeleteFromDB(int nProfileId);

    // Groups.
    CString MakeInsertContacts_GroupsQuery(long contactId, int groupId);
    int SaveToDB_Group(int contactId, int groupId);
    long MakeGroupPairs(int nProfileId);
    long OpenGroupPairs(int nProfileId);
    // Sets is_default on the number of each loaded contact that the store
    // names as its default (the loads leave every flag clear); the first
    // number with the default's text is the one. Returns how many were marked.
    long MarkDefaultNumbers(int nProfileId);

    CWnd* m_pParentWnd = nullptr;
    UINT m_nMessage = 0;
    int m_nProfileId = 0;
    PimsDBManager* m_pDBManager = nullptr;

private:
    // Top-level store operations of this collection now running (more than one
    // when a host calls in from a save's progress handler).
    int m_nRunning = 0;
    // Runs a main-table select on `manager` (which the collection owns while
    // the load runs) and appends its contacts with their sub-table entries.
    long LoadContacts(const CString& sql, SQLMaker& maker, PimsDBManager* manager,
                      bool lastSyncColumns);
    long LoadOnHeldManager(const CString& sql, SQLMaker& maker, bool lastSyncColumns);
    // Writes one contact's rows; false when a statement failed.
    bool SaveContact(CContact* contact, int nProfileId, int nGroupId, bool bWriteLog);
    // Inserts the contact's extension items (table ContactExtensions) in
    // order, then its organizations' units past the first.
    bool SaveExtensions(const CContact* contact);
    // Appends the extension items and organization units stored for the
    // contacts a load read.
    void LoadExtensions(const CString& mainSelect, const std::vector<CContact*>& loaded);
    // Overwrites the main row of an existing contact; false when it failed.
    bool UpdateMainRow(const CContact* contact, int nProfileId);
    // Whether the statements for a contact id may run for nProfileId.
    bool MayChangeContact(const CString& idText, int nProfileId);
    // Runs `perId` for each id text of `ids` that may change for nProfileId,
    // on the collection's manager, then empties `ids`; returns 1.
    template <class PerId>
    int ForEachChangeableId(CStringArray& ids, int nProfileId, PerId perId);
};
