// Contact groups and memberships. A group is a named group of one phone
// profile (table ContactGroups); a membership is a (contact, group) pair
// (table Contacts_ContactGroups). In memory a contact knows its groups by name
// only; CContacts translates between those names and membership rows.
//
// The two collections keep no manager: each store operation opens its own and
// closes it before returning.
#pragma once

#include "model/Collection.h"
#include "model/Item.h"
#include "storage/SQLMaker.h"

inline constexpr char16_t kContactDuplicate[] = u"Same contact object is already exist.";

class ZPDATAMGR_EXPORT CContactGroup : public CVObject {
public:
    CContactGroup() = default;
    ~CContactGroup() override = default;

    int reserved = -1;
    int group_index = 0;
    int group_type = 0;
    CString group_name;
    int profile_id = 0;
};

class ZPDATAMGR_EXPORT CContactGroupPair : public CCmdTarget {
public:
    CContactGroupPair() = default;
    ~CContactGroupPair() override = default;

    int contact_id = 0;
    int group_id = 0;
};

class ZPDATAMGR_EXPORT CContactGroups : public CRecordArray<CContactGroup, kContactDuplicate> {
public:
    CContactGroups() = default;
    ~CContactGroups() override = default;

    // "select group_id,...,xmodified_time from ContactGroups where profile_id = <m_nProfileId>"
    CString MakeSelectQuery(SQLMaker& sql);
    // Appends the groups of the profile; the number of rows read.
    long OpenFromDB(int nProfileId);
    // The insert of one group for m_nProfileId; "" for a null group. An empty
    // obj_uid is replaced by a fresh identifier in the statement only.
    CString MakeInsertQuery(CContactGroup* group);
    // Inserts every group (each gets its new id); the count, 0 when empty, -1
    // at the first failed insert.
    long SaveToDB(int nProfileId, bool bUnused);

    int m_nProfileId = 0;

private:
    using CRecordArray::GetById;
};

class ZPDATAMGR_EXPORT CContactGroupPairs : public CRecordArray<CContactGroupPair> {
public:
    CContactGroupPairs() = default;
    ~CContactGroupPairs() override = default;

    // Appends every membership row of the store (all profiles); the row count.
    long OpenFromDB();
    // "insert into Contacts_ContactGroups(contact_id,group_id) values (c,g)"; "" for null.
    CString MakeInsertQuery(CContactGroupPair* pair);
    // Inserts every pair, committed in groups (storage/SaveGroup.h); the count,
    // 0 when empty, -1 at the first failed insert (the pairs before it stay).
    long SaveToDB();

    // The membership insert for a contact id and a group id.
    static CString MakeMembershipInsert(int contactId, int groupId);

private:
    using CRecordArray::Add;
    using CRecordArray::Delete;
    using CRecordArray::Find;
    using CRecordArray::GetById;
    using CRecordArray::GetCount;
    using CRecordArray::operator[];
};
