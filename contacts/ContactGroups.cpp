/*
 * Reads and writes the groups of one profile and the contact-group membership rows. A group load
 * builds its select from m_nProfileId, reads every row through a manager that is closed before the
 * rows are turned into groups, and appends one group per row. A group save inserts the groups one
 * by one, each through its own manager, and writes each new id back. Memberships load from every
 * profile and save through a SaveGroup that commits them in batches. OpenFromDB and SaveToDB set
 * m_nProfileId before the builders read it.
 */
#include "contacts/ContactGroups.h"

#include <memory>

#include "model/Utilities.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "storage/SaveGroup.h"
#include "storage/Statements.h"

CString CContactGroups::MakeSelectQuery(SQLMaker& sql) {
    sql.Clear();
    sql.AddColumns(columns::ContactGroups);
    // The filter is profile_id equal to m_nProfileId, so calling this before OpenFromDB or
    // SaveToDB has set it uses whatever profile is stored there.
    return sql.MakeSelectQuery(tables::ContactGroups, u"profile_id", m_nProfileId);
}

long CContactGroups::OpenFromDB(int nProfileId) {
    m_nProfileId = nProfileId;
    SQLMaker sql;
    const CString query = MakeSelectQuery(sql);
    QList<QList<QVariant>> rows;
    {
        PimsDBManager manager;
        rows = statements::Rows(&manager, query);
    }
    // Nothing is cleared first, so a second call adds the same groups again; callers that reload
    // call DeleteAll before it.
    for (QList<QVariant>& row : rows) {
        CContactGroup* group = AddNew();
        group->id = sql.GetInt(row, u"group_id");
        group->group_index = sql.GetInt(row, u"group_index");
        group->group_type = sql.GetInt(row, u"group_type");
        group->group_name = sql.GetString(row, u"group_name");
        group->profile_id = sql.GetInt(row, u"profile_id");
        group->obj_uid = sql.GetString(row, u"obj_uid");
        group->created_time = sql.GetDate(row, u"created_time");
        group->modified_time = sql.GetDate(row, u"modified_time");
        group->xmodified_time = sql.GetDate(row, u"xmodified_time");
    }
    return static_cast<long>(rows.size());
}

CString CContactGroups::MakeInsertQuery(CContactGroup* group) {
    if (group == nullptr)
        return CString();
    SQLMaker sql;
    sql.Clear();
    sql.AddInt(u"group_index", group->group_index);
    sql.AddInt(u"group_type", group->group_type);
    sql.AddText(u"group_name", group->group_name);
    sql.AddInt(u"profile_id", m_nProfileId);
    sql.AddText(u"obj_uid", group->obj_uid.IsEmpty() ? NewObjUid() : group->obj_uid);
    sql.AddDate(u"created_time", group->created_time);
    sql.AddDate(u"modified_time", group->modified_time);
    sql.AddDate(u"xmodified_time", group->xmodified_time);
    return sql.MakeInsertQuery(tables::ContactGroups);
}

long CContactGroups::SaveToDB(int nProfileId, bool /*bUnused*/) {
    // An empty collection returns before m_nProfileId is changed.
    if (GetCount() == 0)
        return 0;
    m_nProfileId = nProfileId;
    for (int i = 0; i < GetCount(); ++i) {
        CContactGroup* group = GetAt(i);
        const CString sql = MakeInsertQuery(group);
        int id = -1;
        {
            PimsDBManager manager;
            id = statements::Insert(&manager, sql);
        }
        // The groups inserted before the failure keep their rows and their new ids.
        if (id < 0)
            return save_result::kFailed;
        group->id = id;
    }
    return GetCount();
}

CString CContactGroupPairs::MakeMembershipInsert(int contactId, int groupId) {
    SQLMaker sql;
    sql.Clear();
    sql.AddInt(u"contact_id", contactId);
    sql.AddInt(u"group_id", groupId);
    return sql.MakeInsertQuery(tables::ContactsContactGroups);
}

long CContactGroupPairs::OpenFromDB() {
    QList<QList<QVariant>> rows;
    {
        PimsDBManager manager;
        rows = statements::Rows(&manager,
                                CString(u"select contact_id,group_id from Contacts_ContactGroups"));
    }
    for (const QList<QVariant>& row : rows) {
        CContactGroupPair* pair = AddNew();
        // Columns are read by position: 0 is contact_id and 1 is group_id, the order of the select
        // above.
        pair->contact_id = row.value(0).toInt();
        pair->group_id = row.value(1).toInt();
    }
    return static_cast<long>(rows.size());
}

CString CContactGroupPairs::MakeInsertQuery(CContactGroupPair* pair) {
    if (pair == nullptr)
        return CString();
    return MakeMembershipInsert(pair->contact_id, pair->group_id);
}

long CContactGroupPairs::SaveToDB() {
    // GetSize is used because GetCount is hidden in this class.
    const int count = static_cast<int>(GetSize());
    if (count == 0)
        return 0;
    // Each pair is one record of a SaveGroup: a failing pair leaves the pairs
    // before it stored and none of its own, as one commit per pair would, for
    // one commit per group of pairs.
    PimsDBManager manager;
    SaveGroup group(&manager);
    for (int i = 0; i < count; ++i) {
        if (!group.BeginRecord()) {
            (void)group.Commit();  // the pairs before it stay; the failure is reported
            return save_result::kFailed;
        }
        const bool written = statements::Insert(&manager, MakeInsertQuery(GetAt(i))) >= 0;
        // EndRecord is told whether the insert worked; if either fails, the earlier pairs are
        // committed before the failure is returned.
        if (!group.EndRecord(written) || !written) {
            (void)group.Commit();
            return save_result::kFailed;
        }
        if (group.Due() && !group.Commit())
            return save_result::kFailed;
    }
    // This last commit covers the pairs written since the last due commit.
    return group.Commit() ? count : save_result::kFailed;
}
