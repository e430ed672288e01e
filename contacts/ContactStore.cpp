// The contact store: loading, saving, trashing and deleting contacts, the
// import from a previous-generation store, and the contact's own insert
// builders and sub-table savers. The nine sub-tables are driven from their
// descriptions in ContactTables.cpp.
#include "contacts/ContactStore.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "contacts/ContactTables.h"
#include "model/SavePass.h"
#include "model/Utilities.h"
#include "rovurizadu/DBControl.h"
#include "storage/ChildRowBatch.h"
#include "storage/PimsDBManager.h"
#include "storage/Statements.h"

// One cancel flag is shared by every collection: each constructor resets it to 0, and both save
// passes hand its address to RunSavePass.
int CContacts::s_bCancel = 0;

namespace {
using Row = QList<QVariant>;
namespace tbl = contact_tables;

// Decimal text of an id, pasted into the id filters below.
CString IdText(int id) {
    CString text;
    text.Format(u"%d", id);
    return text;
}

// Reads a Contacts row onto a new contact. The load of changed contacts reads
// all but additional_name, the phonetic name and favorite.
void ReadContactRow(SQLMaker& m, Row& r, CContact& c, bool lastSyncColumns) {
    c.id = m.GetInt(r, u"contact_id");
    c.is_deleted = m.GetInt(r, u"is_deleted");
    c.name.given = m.GetString(r, u"given_name");
    c.name.family = m.GetString(r, u"family_name");
    // Fields that are not read keep the values a new contact starts with.
    if (!lastSyncColumns)
        c.name.additional = m.GetString(r, u"additional_name");
    c.name.prefix = m.GetString(r, u"prefix_name");
    c.name.suffix = m.GetString(r, u"suffix_name");
    if (!lastSyncColumns) {
        c.phonetic_name.given = m.GetString(r, u"phonetic_given");
        c.phonetic_name.family = m.GetString(r, u"phonetic_family");
        c.phonetic_name.additional = m.GetString(r, u"phonetic_middle");
        // So favorite stays 0 in a load of changed contacts.
        c.favorite = m.GetInt(r, u"favorite");
    }
    c.photo = m.GetString(r, u"photo");
    c.org_title = m.GetString(r, u"org_title");
    c.outlook_id = m.GetString(r, u"outlook_id");
    c.obj_uid = m.GetString(r, u"obj_uid");
    c.created_time = m.GetDate(r, u"created_time");
    c.modified_time = m.GetDate(r, u"modified_time");
    c.xmodified_time = m.GetDate(r, u"xmodified_time");
}

// The default-number update, through `manager` or, without one, a manager
// opened for this statement alone.
void UpdateDefaultNumber(PimsDBManager* manager, int nProfileId, int nContactId, int nNumberId) {
    // The unique_ptr closes the manager opened here on every return.
    std::unique_ptr<PimsDBManager> own;
    if (manager == nullptr) {
        own = std::make_unique<PimsDBManager>();
        manager = own.get();
    }
    CString sql;
    // The update matches contact and profile together, so an id from another profile changes
    // nothing.
    sql.Format(u"UPDATE Contacts SET default_number_id=%d WHERE contact_id=%d AND profile_id=%d",
               nNumberId, nContactId, nProfileId);
    (void)statements::Run(manager, sql);  // SetDefaultNumber reports nothing
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction

CContacts::CContacts() : CContacts(nullptr, 0) {}

CContacts::CContacts(CWnd* pParentWnd, UINT nMessage)
    : m_pParentWnd(pParentWnd), m_nMessage(nMessage) {
    // A new collection clears a cancel that was requested for any collection before it.
    s_bCancel = 0;
}

CContacts::~CContacts() {
    // No contact keeps this manager attached: each is detached after its
    // save, the failing one included.
    manager_slot::Release(m_pDBManager);
}

// ---------------------------------------------------------------------------
// Loading

CString CContacts::MakeSelectQuery(SQLMaker& maker) {
    // The maker is cleared first, so a maker that was used before gives only the Contacts columns.
    maker.Clear();
    maker.AddColumns(columns::Contacts);
    return maker.MakeSelectQuery(tables::Contacts, u"profile_id", m_nProfileId);
}

CString CContacts::MakeSelectQueryWithoutDeleteItem(SQLMaker& maker) {
    // There is no Clear here. OpenFromDB and OpenFromLegacyDB pass a new maker, and they take this
    // path for every nMode except 1.
    maker.AddColumns(columns::Contacts);
    return statements::LiveOnly(
        maker.MakeSelectQuery(tables::Contacts, u"profile_id", m_nProfileId));
}

CString CContacts::MakeSelectQueryWithLastSync(SQLMaker& maker, double dLastSync) {
    // Adds no columns: OpenFromDBWithLastSync clears the maker and adds them before the call.
    return statements::ChangedSince(
        maker.MakeSelectQuery(tables::Contacts, u"profile_id", m_nProfileId), dLastSync);
}

QString CContacts::GetCString2QString(CString str) {
    // An empty text gives a null QString, not an empty one.
    return str.IsEmpty() ? QString() : str.ToQString();
}

long CContacts::LoadContacts(const CString& sql, SQLMaker& maker, PimsDBManager* manager,
                             bool lastSyncColumns) {
    // The load itself runs on m_pDBManager; each caller passes a manager it has just created and
    // keeps no pointer to it.
    return RunOnOwnManager(m_pDBManager, &m_nRunning, manager,
                           [&] { return LoadOnHeldManager(sql, maker, lastSyncColumns); });
}

long CContacts::LoadOnHeldManager(const CString& sql, SQLMaker& maker, bool lastSyncColumns) {
    QList<Row> rows = statements::Rows(m_pDBManager, sql);
    ChildRowBatch batch(m_pDBManager->GetDBControl(), sql, u"contact_id");
    std::vector<CContact*> loaded;
    loaded.reserve(static_cast<std::size_t>(rows.size()));
    for (Row& row : rows) {
        CContact* contact = AddNew();
        ReadContactRow(maker, row, *contact, lastSyncColumns);
        // Parents are registered in the order the contacts are appended, so the index i handed to
        // the callbacks below is an index into loaded.
        batch.AddParent(maker, row);
        loaded.push_back(contact);
    }
    const long count = static_cast<long>(rows.size());
    // The main rows are not read again; clearing them frees them before the nine sub-table reads.
    rows.clear();
    // Each sub-table is read once for the whole load; every contact gets the
    // entries its own keyed select would give, in the same order.
    for (const ContactSubTable* table : tbl::kAll) {
        SQLMaker tableMaker;
        // The select is built with an empty id text, as the one read per table for the whole load.
        const CString select = ContactRows::SelectQuery(*table, tableMaker, CString());
        batch.Distribute(
            tableMaker, table->table, select, u"contact_id",
            [&](int i, Row& row) { table->addFromRow(tableMaker, row, *loaded[i]); },
            [&](int i) { ContactRows::Load(*table, m_pDBManager, loaded[i]->id, *loaded[i]); });
    }
    // Extensions come last because their unit rows need the organizations already loaded.
    LoadExtensions(sql, loaded);
    // Returns the rows of this load, not the collection's size; contacts are appended after any
    // the collection already holds.
    return count;
}

long CContacts::OpenFromDB(int nProfileId, int nMode) {
    // Set before the select builders read m_nProfileId.
    m_nProfileId = nProfileId;
    SQLMaker maker;
    // nMode 1 reads every row of the profile; any other value takes the LiveOnly select.
    const CString sql =
        nMode == 1 ? MakeSelectQuery(maker) : MakeSelectQueryWithoutDeleteItem(maker);
    return LoadContacts(sql, maker, new PimsDBManager(), false);
}

long CContacts::OpenFromDBWithLastSync(int nProfileId, double dLastSync) {
    m_nProfileId = nProfileId;
    SQLMaker maker;
    maker.Clear();
    maker.AddColumns(columns::Contacts);
    const CString sql = MakeSelectQueryWithLastSync(maker, dLastSync);
    return LoadContacts(sql, maker, new PimsDBManager(), true);
}

long CContacts::OpenFromLegacyDB(int nProfileId, int nMode, QString strPath) {
    m_nProfileId = nProfileId;
    SQLMaker maker;
    const CString sql =
        nMode == 1 ? MakeSelectQuery(maker) : MakeSelectQueryWithoutDeleteItem(maker);
    // The same load as OpenFromDB, on a manager opened on strPath with the legacy connection.
    return LoadContacts(sql, maker, new PimsDBManager(strPath, DBControl::kLegacyConnection),
                        false);
}

long CContacts::OpenFromDB_Number(int nContactId, CContact* pContact) {
    // The per-table loaders run on m_pDBManager as it stands and open no manager.
    return ContactRows::Load(tbl::Numbers, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Email(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Emails, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Url(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Urls, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Address(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Addresses, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Nickname(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Nicknames, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Messenger(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Messengers, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Organization(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Organizations, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_ContactEvent(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Events, m_pDBManager, nContactId, *pContact);
}
long CContacts::OpenFromDB_Comment(int nContactId, CContact* pContact) {
    return ContactRows::Load(tbl::Comments, m_pDBManager, nContactId, *pContact);
}

CString CContacts::MakeSelectNumberQuery(SQLMaker& maker, CString strContactId) {
    // The select builders pass the contact id text through to the table description.
    return ContactRows::SelectQuery(tbl::Numbers, maker, strContactId);
}
CString CContacts::MakeSelectEmailQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Emails, maker, strContactId);
}
CString CContacts::MakeSelectUrlQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Urls, maker, strContactId);
}
CString CContacts::MakeSelectAddressQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Addresses, maker, strContactId);
}
CString CContacts::MakeSelectNicknameQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Nicknames, maker, strContactId);
}
CString CContacts::MakeSelectMessengerQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Messengers, maker, strContactId);
}
CString CContacts::MakeSelectOrganizationQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Organizations, maker, strContactId);
}
CString CContacts::MakeSelectContactEventQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Events, maker, strContactId);
}
CString CContacts::MakeSelectCommentQuery(SQLMaker& maker, CString strContactId) {
    return ContactRows::SelectQuery(tbl::Comments, maker, strContactId);
}

// ---------------------------------------------------------------------------
// Saving

long CContacts::SaveToDB(int nProfileId, int nGroupId, bool bWriteLog) {
    // Set only when there is something to save, so an empty call keeps the old profile;
    // SaveContact reads m_nProfileId for the insert.
    if (GetCount() != 0)
        m_nProfileId = nProfileId;
    return RunSavePass(
        {m_pDBManager, &m_nRunning, &s_bCancel, m_pParentWnd, m_nMessage},
        [this] { return GetCount(); },
        [&](int i, PimsDBManager* manager) {
            CContact* contact = GetAt(i);
            // Attached so that the contact's own savers write through the pass's manager.
            contact->setDBManager(manager);
            // A contact whose rows were rolled back keeps the id it had.
            const int idBefore = contact->id;
            const bool written = SaveContact(contact, nProfileId, nGroupId, bWriteLog);
            if (!written)
                contact->id = idBefore;
            return written;
        },
        NeverSkip(),
        // The contact must not keep pointing at the collection's manager.
        [this](int i) { GetAt(i)->releaseDB(); });
}

bool CContacts::SaveContact(CContact* contact, int nProfileId, int nGroupId, bool bWriteLog) {
    // The insert takes m_nProfileId, which equals nProfileId once SaveToDB or SaveReplacingToDB
    // has set it for a non-empty collection; a negative result is a failed insert.
    const int id = statements::Insert(m_pDBManager, contact->MakeInsertQuery(m_nProfileId));
    if (id < 0)
        return false;
    // Set before the savers run, because they write their rows under contact->id.
    contact->id = id;
    if (bWriteLog)
        WriteOutlookContactLog(id, contact->outlook_id, nProfileId);
    int defaultNumberId = -1;
    // The chain stops at the first failed saver; the later ones do not run.
    const bool entriesWritten =
        SaveToDB_Number(id, contact, defaultNumberId) != 0 && SaveToDB_Email(id, contact) != 0 &&
        SaveToDB_Url(id, contact) != 0 && SaveToDB_Address(id, contact) != 0 &&
        SaveToDB_Nickname(id, contact) != 0 && SaveToDB_Messenger(id, contact) != 0 &&
        SaveToDB_Organization(id, contact) != 0 && SaveToDB_ContactEvent(id, contact) != 0 &&
        SaveToDB_Comment(id, contact) != 0;
    // Extensions are written only after every entry table; either failure leaves the default
    // number unset.
    if (!entriesWritten || !SaveExtensions(contact))
        return false;
    // The update runs after the numbers exist and names the row id that SaveToDB_Number chose.
    if (defaultNumberId != -1)
        SetDefaultNumber(nProfileId, id, defaultNumberId);
    // An nGroupId of 0 or less writes no membership; a failed membership insert fails the contact.
    if (nGroupId > 0 && SaveToDB_Group(id, nGroupId) == 0)
        return false;
    return true;
}

namespace {
// The collection's per-table savers give the contact its id and run its saver;
// a null contact has nothing to save and fails.
template <class... Args>
int SaveEntries(long contactId, CContact* contact, int (CContact::*saver)(Args...), Args... args) {
    if (contact == nullptr)
        return 0;
    // The collection's id is narrowed to int and overwrites the contact's own id before the saver
    // runs.
    contact->id = static_cast<int>(contactId);
    return (contact->*saver)(args...);
}
}  // namespace

int CContacts::SaveToDB_Number(long nContactId, CContact* pContact, int& nDefaultNumberId) {
    // int& is named explicitly because deduction would take int from nDefaultNumberId and int&
    // from the member pointer, and fail. The chosen id reaches the caller's variable.
    return SaveEntries<int&>(nContactId, pContact, &CContact::SaveToDB_Number, nDefaultNumberId);
}
int CContacts::SaveToDB_Email(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Email);
}
int CContacts::SaveToDB_Url(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Url);
}
int CContacts::SaveToDB_Address(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Address);
}
int CContacts::SaveToDB_Nickname(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Nickname);
}
int CContacts::SaveToDB_Messenger(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Messenger);
}
int CContacts::SaveToDB_Organization(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Organization);
}
int CContacts::SaveToDB_ContactEvent(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_ContactEvent);
}
int CContacts::SaveToDB_Comment(long nContactId, CContact* pContact) {
    return SaveEntries(nContactId, pContact, &CContact::SaveToDB_Comment);
}

void CContacts::SetDefaultNumber(int nProfileId, int nContactId, int nNumberId) {
    // A null m_pDBManager makes UpdateDefaultNumber open a manager for this statement.
    UpdateDefaultNumber(m_pDBManager, nProfileId, nContactId, nNumberId);
}

void CContacts::SetOutlookId(int nContactId, CString strOutlookId) {
    CString sql;
    sql.Format(u"UPDATE Contacts SET outlook_id=%s WHERE contact_id=%d AND profile_id=%d",
               static_cast<LPCWSTR>(SQLMaker::Quote(strOutlookId)), nContactId, m_nProfileId);
    const StoreOperation operation(m_pDBManager, m_nRunning);
    // The update runs on a manager put in m_pDBManager's slot for it, which is released at the
    // end.
    manager_slot::Replace(m_pDBManager, new PimsDBManager());
    (void)statements::Run(m_pDBManager, sql);
    manager_slot::Release(m_pDBManager);
}

int CContacts::WriteOutlookContactLog(int nPcId, CString strOutlookId, int nProfileId) {
    manager_slot::Ensure(m_pDBManager);
    CString sql;
    sql.Format(u"INSERT INTO OutlookContactLog (pc_id, outlook_id, profile_id) VALUES (%d, %s, %d)",
               nPcId, static_cast<LPCWSTR>(SQLMaker::Quote(strOutlookId)), nProfileId);
    // Any id above 0 counts as written; 0 and failures give 0, unlike the >= 0 test used by the
    // other inserts.
    return statements::Insert(m_pDBManager, sql) > 0 ? 1 : 0;
}

CString CContacts::MakeModifyQuery(CContact* pContact, int nProfileId) {
    if (pContact == nullptr)
        return CString();
    StatementClock clock;
    CString sql;
    // Only the given, family, prefix and suffix names, the two modified stamps, org_title and
    // photo change. created_time, the additional and phonetic names, favorite and outlook_id keep
    // their stored values. The tabs are whitespace inside the SQL text.
    sql.Format(
        u"UPDATE Contacts SET given_name=%s,family_name=%s, prefix_name=%s,suffix_name=%s,"
        u"\t\t\t\t\t\tmodified_time=%s,xmodified_time=%s,\t\t\t\t\t\torg_title=%s,photo=%s "
        u"WHERE contact_id=%d AND profile_id=%d",
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->name.given)),
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->name.family)),
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->name.prefix)),
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->name.suffix)),
        static_cast<LPCWSTR>(SQLMaker::DateText(clock.Stamp(pContact->modified_time).m_dt)),
        static_cast<LPCWSTR>(SQLMaker::DateText(clock.Stamp(pContact->xmodified_time).m_dt)),
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->org_title)),
        static_cast<LPCWSTR>(SQLMaker::Quote(pContact->photo)), pContact->id, nProfileId);
    return sql;
}

// ---------------------------------------------------------------------------
// The contact's own builders and savers

CString CContact::MakeInsertQuery(int nProfileId) {
    // contact_id is not among the columns, because the id comes back from the insert. An empty
    // obj_uid gets a fresh identifier in the statement only, and the contact keeps it empty.
    StatementClock clock;
    SQLMaker maker;
    maker.Clear();
    maker.AddText(u"given_name", name.given);
    maker.AddText(u"family_name", name.family);
    maker.AddText(u"additional_name", name.additional);
    maker.AddText(u"prefix_name", name.prefix);
    maker.AddText(u"suffix_name", name.suffix);
    maker.AddText(u"phonetic_given", phonetic_name.given);
    maker.AddText(u"phonetic_family", phonetic_name.family);
    maker.AddText(u"phonetic_middle", phonetic_name.additional);
    maker.AddDate(u"created_time", clock.Stamp(created_time));
    maker.AddDate(u"modified_time", clock.Stamp(modified_time));
    maker.AddDate(u"xmodified_time", clock.Stamp(xmodified_time));
    maker.AddText(u"org_title", org_title);
    maker.AddInt(u"favorite", favorite);
    // The profile comes from the argument, not from any field of the contact.
    maker.AddInt(u"profile_id", nProfileId);
    maker.AddText(u"outlook_id", outlook_id);
    maker.AddText(u"photo", photo);
    maker.AddText(u"obj_uid", obj_uid.IsEmpty() ? NewObjUid() : obj_uid);
    return maker.MakeInsertQuery(tables::Contacts);
}

CString CContact::MakeInsertNumberQuery(CTelephoneNumber* number) {
    // The entry builders insert under the contact's current id, which SaveContact sets before the
    // savers run.
    return ContactRows::InsertQuery(tbl::Numbers, id, number);
}
CString CContact::MakeInsertEmailQuery(CEmail* email) {
    return ContactRows::InsertQuery(tbl::Emails, id, email);
}
CString CContact::MakeInsertUrlQuery(CURL* url) {
    return ContactRows::InsertQuery(tbl::Urls, id, url);
}
CString CContact::MakeInsertAddressQuery(CPostalAddress* address) {
    return ContactRows::InsertQuery(tbl::Addresses, id, address);
}
CString CContact::MakeInsertNicknameQuery(CString nickname) {
    // An empty nickname gives an empty statement instead of a row.
    return nickname.IsEmpty() ? CString() : ContactRows::InsertQuery(tbl::Nicknames, id, &nickname);
}
CString CContact::MakeInsertMessengerQuery(CMessenger* messenger) {
    return ContactRows::InsertQuery(tbl::Messengers, id, messenger);
}
CString CContact::MakeInsertOrganizationQuery(COrganization* organization) {
    return ContactRows::InsertQuery(tbl::Organizations, id, organization);
}
CString CContact::MakeInsertContactEventQuery(CContactEvent* event) {
    return ContactRows::InsertQuery(tbl::Events, id, event);
}
CString CContact::MakeInsertCommentQuery(CString comment) {
    return comment.IsEmpty() ? CString() : ContactRows::InsertQuery(tbl::Comments, id, &comment);
}

// The default number: the last number flagged is_default; without one, the
// first saved number of a type in telephone_type::kDefaultCandidates; without
// such a number, the last saved number; -1 when no number was saved.
int CContact::SaveToDB_Number(int& nDefaultNumberId) {
    bool found = false;
    // Example with no number flagged: a number of a type outside the candidates, saved as row 10,
    // sets 10; a candidate-type number saved as row 11 sets 11 and sets found; a later unflagged
    // row 12 leaves 11. A flagged number saved later still overrides with its row.
    return ContactRows::Save(tbl::Numbers, *this, [&](const CTelephoneNumber& number, int rowId) {
        if (number.is_default) {
            nDefaultNumberId = rowId;
            found = true;
        } else if (!found) {
            nDefaultNumberId = rowId;
            // The loop only ever sets found, so it ends true once any candidate equals the type.
            for (const unsigned long candidate : telephone_type::kDefaultCandidates)
                found = found || number.type == candidate;
        }
    });
}

int CContact::SaveToDB_Email() {
    return ContactRows::Save(tbl::Emails, *this);
}
int CContact::SaveToDB_Url() {
    return ContactRows::Save(tbl::Urls, *this);
}
int CContact::SaveToDB_Address() {
    return ContactRows::Save(tbl::Addresses, *this);
}
int CContact::SaveToDB_Nickname() {
    return ContactRows::Save(tbl::Nicknames, *this);
}
int CContact::SaveToDB_Messenger() {
    return ContactRows::Save(tbl::Messengers, *this);
}
int CContact::SaveToDB_Organization() {
    return ContactRows::Save(tbl::Organizations, *this);
}
int CContact::SaveToDB_ContactEvent() {
    return ContactRows::Save(tbl::Events, *this);
}
int CContact::SaveToDB_Comment() {
    return ContactRows::Save(tbl::Comments, *this);
}

void CContact::SetDefaultNumber(int nProfileId, int nNumberId) {
    // Uses the attached manager; when none is attached, UpdateDefaultNumber opens one.
    UpdateDefaultNumber(db_manager, nProfileId, id, nNumberId);
}

// ---------------------------------------------------------------------------
// Trash and delete

bool CContacts::MayChangeContact(const CString& idText, int nProfileId) {
    // Text that is not a decimal integer is refused before it is pasted into the select.
    if (!SQLMaker::IsDecimalInteger(idText))
        return false;
    CString sql;
    sql.Format(u"select profile_id from Contacts where contact_id=%s",
               static_cast<LPCWSTR>(idText));
    const QList<Row> rows = statements::Rows(m_pDBManager, sql);
    // A leftover id (no Contacts row in any profile) may still have rows to clear.
    for (const Row& row : rows) {
        // A row in another profile makes the id refused.
        if (row.value(0).toInt() != nProfileId)
            return false;
    }
    return true;
}

bool CContacts::TrashContactRows(PimsDBManager* manager, const CString& idText, int nProfileId) {
    CString sql;
    sql.Format(
        u"UPDATE Contacts SET is_deleted=1,outlook_id='' WHERE contact_id=%s AND "
        u"profile_id=%d",
        static_cast<LPCWSTR>(idText), nProfileId);
    // The log delete runs even when the trash update failed; the result is true only when both
    // statements ran.
    const bool trashed = statements::Run(manager, sql);
    sql.Format(u"DELETE FROM OutlookContactLog WHERE pc_id=%s", static_cast<LPCWSTR>(idText));
    return statements::Run(manager, sql) && trashed;
}

template <class PerId>
int CContacts::ForEachChangeableId(CStringArray& ids, int nProfileId, PerId perId) {
    const StoreOperation operation(m_pDBManager, m_nRunning);
    // An empty list returns 1 without opening a manager.
    if (ids.IsEmpty())
        return 1;
    // One manager serves every id of the list.
    manager_slot::Ensure(m_pDBManager);
    for (const CString& idText : ids) {
        // Ids that fail the check are passed over without any report.
        if (MayChangeContact(idText, nProfileId))
            perId(idText);
    }
    manager_slot::Release(m_pDBManager);
    // The caller's list is emptied on return, and the result is always 1.
    ids.RemoveAll();
    return 1;
}

int CContacts::TrashFromDB(CStringArray& ids, int nProfileId) {
    return ForEachChangeableId(ids, nProfileId, [&](const CString& idText) {
        (void)TrashContactRows(m_pDBManager, idText, nProfileId);  // TrashFromDB reports nothing
    });
}

int CContacts::RestoreFromTrash(CStringArray& ids, int nProfileId) {
    // Only is_deleted is cleared; the outlook_id and the log rows that trashing removed do not
    // come back.
    return ForEachChangeableId(ids, nProfileId, [&](const CString& idText) {
        CString sql;
        sql.Format(u"UPDATE Contacts SET is_deleted=0 WHERE contact_id=%s AND profile_id=%d",
                   static_cast<LPCWSTR>(idText), nProfileId);
        (void)statements::Run(m_pDBManager, sql);  // reports nothing, as TrashFromDB
    });
}

int CContacts::DeleteFromDB(CStringArray& ids, int nProfileId) {
    return ForEachChangeableId(ids, nProfileId, [&](const CString& idText) {
        CString sql;
        // The main row is removed only within the profile; the dependent rows are then removed by
        // id alone, once the check has let the id through.
        sql.Format(u"DELETE FROM Contacts WHERE contact_id=%s AND profile_id=%d",
                   static_cast<LPCWSTR>(idText), nProfileId);
        (void)statements::Run(m_pDBManager, sql);
        ContactRows::DeleteDependentRows(m_pDBManager->GetDBControl(), idText);
    });
}

int CContacts::DeleteFromDB(int nProfileId) {
    const StoreOperation operation(m_pDBManager, m_nRunning);
    // One manager serves the whole delete and is released at the end.
    manager_slot::Ensure(m_pDBManager);
    // Dependent rows are cleared only for this collection's contacts that pass the check; the
    // statement after the loop removes every Contacts row of the profile.
    for (int i = 0; i < GetCount(); ++i) {
        const CString idText = IdText(GetAt(i)->id);
        if (!MayChangeContact(idText, nProfileId))
            continue;
        ContactRows::DeleteDependentRows(m_pDBManager->GetDBControl(), idText);
    }
    CString sql;
    sql.Format(u"DELETE FROM Contacts WHERE profile_id=%d", nProfileId);
    (void)statements::Run(m_pDBManager, sql);
    manager_slot::Release(m_pDBManager);
    return 1;
}

// ---------------------------------------------------------------------------
// Groups

CString CContacts::MakeInsertContacts_GroupsQuery(long contactId, int groupId) {
    // The membership statement is built by CContactGroupPairs, so both write the same columns.
    return CContactGroupPairs::MakeMembershipInsert(static_cast<int>(contactId), groupId);
}

int CContacts::SaveToDB_Group(int contactId, int groupId) {
    // A negative contact id fails; a group id of 0 or less succeeds without writing anything.
    if (contactId < 0)
        return 0;
    if (groupId <= 0)
        return 1;
    const CString sql = MakeInsertContacts_GroupsQuery(contactId, groupId);
    // Returns 0 when the insert fails, and 1 once the membership row is written.
    return statements::Insert(manager_slot::Ensure(m_pDBManager), sql) < 0 ? 0 : 1;
}

long CContacts::MakeGroupPairs(int nProfileId) {
    CContactGroups groups;
    groups.OpenFromDB(nProfileId);
    CContactGroupPairs pairs;
    // Each group name of each contact gives one pair, empty names included, matched to a group
    // without regard to case.
    for (int i = 0; i < GetCount(); ++i) {
        const CContact* contact = GetAt(i);
        for (int g = 0; g < contact->GetGroupCount(); ++g) {
            CString groupName;
            contact->GetGroup(g, groupName);
            CContactGroupPair* pair = pairs.AddNew();
            pair->contact_id = contact->id;
            const CContactGroup* match = nullptr;
            for (int k = 0; k < groups.GetCount() && match == nullptr; ++k) {
                if (groups.GetAt(k)->group_name.CompareNoCase(groupName) == 0) {
                    match = groups.GetAt(k);
                }
            }
            if (match != nullptr) {
                pair->group_id = match->id;
                continue;
            }
            // A new group; reload the list so that later names find it.
            CContactGroups created;
            created.AddNew()->group_name = groupName;
            created.SaveToDB(nProfileId, true);
            pair->group_id = created.GetAt(0)->id;
            groups.DeleteAll();
            groups.OpenFromDB(nProfileId);
        }
    }
    // The result is that of the pairs' save: the count, 0 with no pairs, or the failure value.
    return pairs.SaveToDB();
}

long CContacts::MarkDefaultNumbers(int nProfileId) {
    PimsDBManager manager;
    // The join returns, for each contact of the profile, the number text of the row that its
    // default_number_id names within that contact.
    const QList<QList<QVariant>> rows = statements::Rows(
        &manager,
        CString(QStringLiteral("select c.contact_id, n.number from Contacts c join ContactNumbers "
                               "n on n.number_id = c.default_number_id and n.contact_id = "
                               "c.contact_id where c.profile_id = %1")
                    .arg(nProfileId)));
    std::unordered_map<int, QString> defaults;
    defaults.reserve(static_cast<std::size_t>(rows.size()));
    // emplace keeps the first row of a contact.
    for (const QList<QVariant>& row : rows)
        defaults.emplace(row.value(0).toInt(), row.value(1).toString());
    long marked = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CContact* contact = GetAt(i);
        const auto found = defaults.find(contact->id);
        if (found == defaults.end())
            continue;
        for (int n = 0; n < contact->GetTelephoneCount(); ++n) {
            CTelephoneNumber* number = contact->GetTelephone(n);
            // The first telephone whose text equals the stored one is marked; numbers already
            // flagged are not cleared.
            if (number->GetNumber().ToQString() == found->second) {
                number->is_default = true;
                ++marked;
                break;
            }
        }
    }
    // The count of contacts marked, at most one each.
    return marked;
}

long CContacts::OpenGroupPairs(int nProfileId) {
    CContactGroups groups;
    groups.OpenFromDB(nProfileId);
    CContactGroupPairs pairs;
    // Memberships of every profile are read; only those of contacts in this collection are used.
    pairs.OpenFromDB();
    // Both lookups are built once, so the pass is linear in pairs and contacts:
    // the first group with an id names it, the first contact with an id gets it.
    std::unordered_map<int, const CString*> groupNames;
    groupNames.reserve(static_cast<std::size_t>(groups.GetCount()));
    for (int k = 0; k < groups.GetCount(); ++k)
        groupNames.emplace(groups.GetAt(k)->id, &groups.GetAt(k)->group_name);
    std::unordered_map<int, CContact*> byId;
    byId.reserve(static_cast<std::size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) byId.emplace(GetAt(i)->id, GetAt(i));
    for (INT_PTR p = 0; p < pairs.GetSize(); ++p) {
        const CContactGroupPair* pair = pairs.GetAt(static_cast<int>(p));
        const auto contact = byId.find(pair->contact_id);
        if (contact == byId.end())
            continue;
        const auto group = groupNames.find(pair->group_id);
        // A group id missing from this profile gives an empty name, which NewGroup does not
        // append.
        contact->second->NewGroup(group != groupNames.end() ? *group->second : CString());
    }
    // Returns 0 whatever was added.
    return 0;
}
