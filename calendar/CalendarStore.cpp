/*
 * Loads, saves, updates and deletes the calendar items of one profile in the Calendars table and
 * its sub-tables, using the kind and sub-table descriptions from CalendarKinds for column lists,
 * row readers and insert statements. A load builds the kind's select and reads its matching rows
 * into new items. It then reads each sub-table once for all of them through a ChildRowBatch, and
 * finally reads recurrence rules, time zones and exception dates with statements of their own. A
 * save inserts an item's Calendars row first, then its sub-table rows, rule, zone and exception
 * dates. Trash, restore and delete run one statement per id, scoped by profile_id. Every operation
 * works through the m_pDBManager slot, with m_nRunning passed to each.
 */
#include "calendar/CalendarStore.h"

#include <unordered_map>

#include <vector>

#include "calendar/CalendarConversions.h"
#include "calendar/CalendarKinds.h"
#include "model/SavePass.h"
#include "model/Utilities.h"
#include "rovurizadu/DBControl.h"
#include "storage/ChildRowBatch.h"
#include "storage/PimsDBManager.h"
#include "storage/SQLMaker.h"
#include "storage/Statements.h"

using namespace calendar_store;

// Static, so one flag serves every collection: CancelSave sets it to 1, any constructor clears it
// to 0, and each save pass is given its address.
int CCalendars::s_bCancel = 0;

namespace {

using calendar_kind::kMemo;
using calendar_kind::kSchedule;
using calendar_kind::kTodo;

using statements::Rows;

// A date of an UPDATE: "%.15g", or "0" when it is not valid.
CString TimeText(const COleDateTime& value) {
    // An invalid date is written as the number 0, so the SQL still has a value where the column
    // goes.
    return value.GetStatus() == COleDateTime::valid ? SQLMaker::DateText(value.m_dt)
                                                    : CString(u"0");
}
// A time stamp of an UPDATE: "%.15g" of the value, or of now when it is not valid.
CString StampText(const COleDateTime& value, StatementClock& clock) {
    // A statement passes one clock to each of its stamps, and the clock chooses between the given
    // value and now.
    return SQLMaker::DateText(clock.Stamp(value).m_dt);
}
// Format's %s takes a wide string pointer, so each CString argument goes through this cast rather
// than as an object.
LPCWSTR Text(const CString& text) {
    return static_cast<LPCWSTR>(text);
}

}  // namespace

// No parent window and message 0.
CCalendars::CCalendars() : CCalendars(nullptr, 0) {}

CCalendars::CCalendars(CWnd* pParentWnd, UINT nMessage)
    : m_pParentWnd(pParentWnd), m_nMessage(nMessage) {
    // Clears a cancel left over from an earlier save, for every collection, because the flag is
    // static.
    s_bCancel = 0;
}

CCalendars::~CCalendars() {
    // Gives up whatever manager the collection still holds in its slot.
    manager_slot::Release(m_pDBManager);
}

bool CCalendars::Run(const CString& sql) {
    // Ensures a manager first, so Run works outside a load or save pass too.
    return statements::Run(manager_slot::Ensure(m_pDBManager), sql);
}

// ---------------------------------------------------------------- loading

CString CCalendars::SelectAll(unsigned long type, SQLMaker& maker) {
    // FindKind is dereferenced without a check: type must be 1, 2 or 3. The OpenFromDB family
    // checks before calling here.
    return SelectQuery(*FindKind(type), maker, m_nProfileId);
}

CString CCalendars::SelectLive(unsigned long type, SQLMaker& maker) {
    // OpenFromDB uses this form whenever includeDeleted is anything other than 1.
    return statements::LiveOnly(SelectAll(type, maker));
}

CString CCalendars::SelectChanged(unsigned long type, SQLMaker& maker, double lastSync) {
    // The kind's full select, narrowed by statements::ChangedSince to lastSync.
    return statements::ChangedSince(SelectAll(type, maker), lastSync);
}

CString CCalendars::MakeSelectQuery_Schedule(SQLMaker& maker) {
    return SelectAll(kSchedule, maker);
}
CString CCalendars::MakeSelectQuery_Todo(SQLMaker& maker) {
    return SelectAll(kTodo, maker);
}
CString CCalendars::MakeSelectQuery_Memo(SQLMaker& maker) {
    return SelectAll(kMemo, maker);
}

CString CCalendars::MakeSelectQueryWithoutDeleteItem_Schedule(SQLMaker& maker) {
    return SelectLive(kSchedule, maker);
}
CString CCalendars::MakeSelectQueryWithoutDeleteItem_Todo(SQLMaker& maker) {
    return SelectLive(kTodo, maker);
}
CString CCalendars::MakeSelectQueryWithoutDeleteItem_Memo(SQLMaker& maker) {
    return SelectLive(kMemo, maker);
}

CString CCalendars::MakeSelectQuery_ScheduleWithLastSync(SQLMaker& maker, double lastSync) {
    return SelectChanged(kSchedule, maker, lastSync);
}
CString CCalendars::MakeSelectQuery_TodoWithLastSync(SQLMaker& maker, double lastSync) {
    return SelectChanged(kTodo, maker, lastSync);
}
CString CCalendars::MakeSelectQuery_MemoWithLastSync(SQLMaker& maker, double lastSync) {
    return SelectChanged(kMemo, maker, lastSync);
}

// The id text goes into the keyed select exactly as the caller gives it.
CString CCalendars::MakeSelectQuery_Attendee(SQLMaker& maker, CString calendarId) {
    return SelectQuery(GetSubTable(SubTableId::Attendee), maker, calendarId);
}
CString CCalendars::MakeSelectQuery_Category(SQLMaker& maker, CString calendarId) {
    return SelectQuery(GetSubTable(SubTableId::Category), maker, calendarId);
}
CString CCalendars::MakeSelectQuery_Recurrence(SQLMaker& maker, CString calendarId) {
    return SelectQuery(GetSubTable(SubTableId::Recurrence), maker, calendarId);
}
CString CCalendars::MakeSelectQuery_Alarm(SQLMaker& maker, CString calendarId) {
    return SelectQuery(GetSubTable(SubTableId::Alarm), maker, calendarId);
}

QString CCalendars::GetCString2QString(CString text) {
    // Empty text gives a null QString rather than an empty, non-null one.
    return text.IsEmpty() ? QString() : text.ToQString();
}

// Returns the number of rows the select produced, and sets appended to the items actually added.
// Example: 5 rows come back and 4 have calendar_type equal to type, so the result is 5 and
// appended is 4.
long CCalendars::LoadRows(unsigned long type, SQLMaker& maker, const CString& sql, long& appended) {
    const CalendarKind& kind = *FindKind(type);
    QList<QList<QVariant>> rows = Rows(m_pDBManager, sql);
    const long count = static_cast<long>(rows.size());
    // Records each appended item's calendar_id, so that each sub-table can be read once and its
    // rows shared out by index into loaded.
    ChildRowBatch batch(m_pDBManager->GetDBControl(), sql, u"calendar_id");
    std::vector<CCalendar*> loaded;
    for (QList<QVariant>& row : rows) {
        // A row of another kind is skipped: it gets no item and no place in the batch, so indexes
        // into loaded stay in step with the batch's parents.
        if (static_cast<unsigned long>(maker.GetInt(row, u"calendar_type")) != type)
            continue;
        CCalendar* item = AddNew();
        ReadRow(kind, maker, row, *item);
        batch.AddParent(maker, row);
        loaded.push_back(item);
    }
    // The items already hold their values, so the main rows are freed before the sub-table reads.
    rows.clear();
    appended = static_cast<long>(loaded.size());
    // Each sub-table is read once for the whole load, in the kind's order; an
    // item gets the rows of its own keyed select, applied in the same order
    // (the last recurrence and alarm row win; alarms see the start time read
    // above).
    for (SubTableId id : kind.subTablesRead) {
        const SubTable& subTable = GetSubTable(id);
        // A fresh maker for each sub-table, because SelectQuery clears and resets its columns, and
        // loadRow reads the row through that same layout.
        SQLMaker tableMaker;
        // Built with empty id text; Distribute receives it along with the table name and key
        // column. Its second callback reads one item alone through OpenSubTable's own keyed
        // select.
        const CString select = SelectQuery(subTable, tableMaker, CString());
        batch.Distribute(
            tableMaker, subTable.table, select, u"calendar_id",
            [&](int i, QList<QVariant>& row) { subTable.loadRow(tableMaker, row, loaded[i]); },
            [&](int i) { OpenSubTable(static_cast<int>(id), loaded[i]->id, loaded[i]); });
    }
    // Runs after the sub-tables, with the same main select, so it covers exactly the items
    // appended here.
    LoadRuleZoneAndExceptions(sql, loaded);
    // The selected count, not the appended one.
    return count;
}

void CCalendars::LoadRuleZoneAndExceptions(const CString& mainSelect,
                                           const std::vector<CCalendar*>& loaded) {
    // Nothing was appended, so no statement is run.
    if (loaded.empty())
        return;
    std::unordered_map<int, CCalendar*> byId;
    // Keyed by id to match rows back to items; if two items share an id, the later one gets the
    // rows.
    for (CCalendar* item : loaded) byId[item->id] = item;
    // Read with statements of their own, so a store without these columns or
    // this table (a previous-generation file) gives no rows: its items load without them.
    CString sql;
    // Only rows with a rule or a zone come back. A NULL column reads as empty text, so the item's
    // field stays empty.
    sql.Format(
        u"select calendar_id,recurrence_rule,time_zone_id from Calendars where calendar_id in "
        u"(select calendar_id from (%s)) and (recurrence_rule is not null or time_zone_id is "
        u"not null)",
        Text(mainSelect));
    for (const QList<QVariant>& row : Rows(m_pDBManager, sql)) {
        // The main select can return ids of other kinds that LoadRows skipped; their rows match no
        // entry and are passed over.
        const auto found = byId.find(row.value(0).toInt());
        if (found == byId.end())
            continue;
        found->second->recurrence_rule = CString(row.value(1).toString());
        found->second->time_zone_id = CString(row.value(2).toString());
    }
    sql.Format(
        u"select calendar_id,exception_date from CalendarExceptionDates where calendar_id in "
        u"(select calendar_id from (%s)) order by calendar_id,exception_date",
        Text(mainSelect));
    // The order by makes each item's dates arrive, and get appended, in ascending order.
    for (const QList<QVariant>& row : Rows(m_pDBManager, sql)) {
        const auto found = byId.find(row.value(0).toInt());
        if (found != byId.end())
            found->second->exception_dates.Add(COleDateTime(row.value(1).toDouble()));
    }
}

// The insert does not write the rule or the zone, so they are set here by an UPDATE once the row
// has its id. An empty one is written as NULL: with only a rule, time_zone_id=NULL.
bool CCalendars::SaveRuleZoneAndExceptions(const CCalendar* item, PimsDBManager* manager) {
    // Items without them get no statement: their save runs only the
    // statements of the main row and its sub-tables.
    if (!item->recurrence_rule.IsEmpty() || !item->time_zone_id.IsEmpty()) {
        CString sql;
        sql.Format(u"UPDATE Calendars SET recurrence_rule=%s,time_zone_id=%s WHERE calendar_id=%d",
                   Text(item->recurrence_rule.IsEmpty() ? CString(u"NULL")
                                                        : SQLMaker::Quote(item->recurrence_rule)),
                   Text(item->time_zone_id.IsEmpty() ? CString(u"NULL")
                                                     : SQLMaker::Quote(item->time_zone_id)),
                   item->id);
        if (!statements::Run(manager, sql))
            return false;
    }
    // One INSERT per exception date; an invalid date is stored as 0 through TimeText. It returns
    // false at the first insert that fails, and SaveItem then gives the item back its old id.
    for (INT_PTR i = 0; i < item->exception_dates.GetSize(); ++i) {
        CString sql;
        sql.Format(
            u"INSERT INTO CalendarExceptionDates (calendar_id,exception_date) VALUES (%d,%s)",
            item->id, Text(TimeText(item->exception_dates[i])));
        if (statements::Insert(manager, sql) < 0)
            return false;
    }
    return true;
}

// Returns -1 for a type FindKind does not know, and otherwise the number of items appended. Only
// includeDeleted == 1 selects deleted rows too.
long CCalendars::OpenFromDB(int profileId, unsigned long calendarType, int includeDeleted) {
    m_nProfileId = profileId;
    if (FindKind(calendarType) == nullptr)
        return -1;
    SQLMaker maker;
    const CString sql =
        includeDeleted == 1 ? SelectAll(calendarType, maker) : SelectLive(calendarType, maker);
    // The new manager is handed to Load, which runs the whole load on it through RunOnOwnManager.
    return Load(calendarType, maker, sql, new PimsDBManager()).appended;
}

long CCalendars::OpenFromDBWithLastSync(int profileId, unsigned long calendarType,
                                        double lastSync) {
    m_nProfileId = profileId;
    if (FindKind(calendarType) == nullptr)
        return -1;
    SQLMaker maker;
    const CString sql = SelectChanged(calendarType, maker, lastSync);
    // Unlike OpenFromDB, this returns every row the select produced, including rows of another
    // kind that were not appended.
    return Load(calendarType, maker, sql, new PimsDBManager()).selected;
}

// Only schedule entries can be read from the legacy store; any other type returns -1.
long CCalendars::OpenFromLegacyDB(int profileId, unsigned long calendarType, int includeDeleted,
                                  QString path) {
    m_nProfileId = profileId;
    if (calendarType != kSchedule)
        return -1;
    SQLMaker maker;
    const CString sql = includeDeleted == 1 ? MakeSelectQuery_Schedule(maker)
                                            : MakeSelectQueryWithoutDeleteItem_Schedule(maker);
    // Opens the file at path through the legacy connection, and otherwise loads exactly as
    // OpenFromDB does.
    return Load(calendarType, maker, sql, new PimsDBManager(path, DBControl::kLegacyConnection))
        .appended;
}

CCalendars::Loaded CCalendars::Load(unsigned long type, SQLMaker& maker, const CString& sql,
                                    PimsDBManager* manager) {
    // The slot and m_nRunning go to RunOnOwnManager with the manager, so the loaders inside see it
    // in m_pDBManager.
    return RunOnOwnManager(m_pDBManager, &m_nRunning, manager, [&] {
        Loaded loaded;
        loaded.selected = LoadRows(type, maker, sql, loaded.appended);
        return loaded;
    });
}

// id is a SubTableId passed as int. The calendar id is formatted as decimal text for the keyed
// select, each row is applied in the order returned, and the result is the row count.
long CCalendars::OpenSubTable(int id, int calendarId, CCalendar* item) {
    const SubTable& subTable = GetSubTable(static_cast<SubTableId>(id));
    CString idText;
    idText.Format(u"%d", calendarId);
    SQLMaker maker;
    const CString sql = SelectQuery(subTable, maker, idText);
    QList<QList<QVariant>> rows = Rows(manager_slot::Ensure(m_pDBManager), sql);
    for (QList<QVariant>& row : rows) subTable.loadRow(maker, row, item);
    return static_cast<long>(rows.size());
}

long CCalendars::OpenFromDB_Recurrence(int calendarId, CCalendar* item) {
    return OpenSubTable(static_cast<int>(SubTableId::Recurrence), calendarId, item);
}
long CCalendars::OpenFromDB_Alarm(int calendarId, CCalendar* item) {
    return OpenSubTable(static_cast<int>(SubTableId::Alarm), calendarId, item);
}
long CCalendars::OpenFromDB_Category(int calendarId, CCalendar* item) {
    return OpenSubTable(static_cast<int>(SubTableId::Category), calendarId, item);
}
long CCalendars::OpenFromDB_Attendee(int calendarId, CCalendar* item) {
    return OpenSubTable(static_cast<int>(SubTableId::Attendee), calendarId, item);
}

// Reads the attendees of every item in the collection with one statement. An empty collection
// returns 0 and runs nothing, so no empty "in ()" list is ever built.
long CCalendars::OpenFromDB_Attendees() {
    if (GetCount() == 0)
        return 0;
    std::unordered_map<int, CCalendar*> byId;
    CString ids;
    for (int i = 0; i < GetCount(); ++i) {
        CCalendar* item = GetAt(i);
        byId[item->id] = item;
        CString id;
        // Only the first id goes without a comma: ids 7 and 9 give "7,9", so the statement ends
        // "where calendar_id in (7,9) order by attendee_id".
        id.Format(i == 0 ? u"%d" : u",%d", item->id);
        ids += id;
    }
    const SubTable& subTable = GetSubTable(SubTableId::Attendee);
    SQLMaker maker;
    const CString sql = SelectQuery(subTable, maker, CString()) + u" where calendar_id in (" + ids +
                        u") order by attendee_id";
    // As the single-item loaders: on the held manager, or one the collection opens and owns.
    QList<QList<QVariant>> rows = Rows(manager_slot::Ensure(m_pDBManager), sql);
    for (QList<QVariant>& row : rows) {
        // A row is matched to its item by calendar_id; if items share an id, only the one last put
        // in the map receives it.
        const auto found = byId.find(maker.GetInt(row, u"calendar_id"));
        if (found != byId.end())
            subTable.loadRow(maker, row, found->second);
    }
    return static_cast<long>(rows.size());
}

// ----------------------------------------------------------------- saving

void CCalendars::CancelSave() {
    // The flag is static, so this stops the save pass of any collection that is reading it.
    s_bCancel = 1;
}

CString CCalendars::MakeInsertQuery(CCalendar* item) {
    // A null item or a kind with no insert gives an empty statement. Kind 0 is written as a
    // schedule entry.
    const CalendarKind* kind = item != nullptr ? KindForInsert(item->calendar_type) : nullptr;
    return kind != nullptr ? InsertQuery(*kind, *item, m_nProfileId) : CString();
}
CString CCalendars::MakeInsertQuery_Schedule(CCalendar* item) {
    // These three write the item as the named kind whatever its calendar_type is, and expect a
    // non-null item.
    return InsertQuery(*FindKind(kSchedule), *item, m_nProfileId);
}
CString CCalendars::MakeInsertQuery_Todo(CCalendar* item) {
    return InsertQuery(*FindKind(kTodo), *item, m_nProfileId);
}
CString CCalendars::MakeInsertQuery_Memo(CCalendar* item) {
    return InsertQuery(*FindKind(kMemo), *item, m_nProfileId);
}
CString CCalendars::MakeInsertQuery_Recurrence(int calendarId, CCalendar* item) {
    return RecurrenceInsert(calendarId, item);
}
CString CCalendars::MakeInsertQuery_Alarm(int calendarId, CCalendar* item) {
    return AlarmInsert(calendarId, item);
}
CString CCalendars::MakeInsertQuery_Category(int calendarId, CCategory* category) {
    // A null category or attendee gives an empty statement.
    return category != nullptr ? CategoryInsert(calendarId, *category) : CString();
}
CString CCalendars::MakeInsertQuery_Attendee(int calendarId, CAttendee* attendee) {
    return attendee != nullptr ? AttendeeInsert(calendarId, *attendee) : CString();
}

// Returns 1 when every insert succeeds, and also when the item has no rows for this table. It
// returns 0 at the first failed insert, leaving rows already inserted in place.
int CCalendars::SaveSubTable(int id, long calendarId, CCalendar* item) {
    CStringArray statements;
    GetSubTable(static_cast<SubTableId>(id))
        .inserts(static_cast<int>(calendarId), item, statements);
    PimsDBManager* manager = manager_slot::Ensure(m_pDBManager);
    for (const CString& sql : statements) {
        if (statements::Insert(manager, sql) < 0)
            return 0;
    }
    return 1;
}

int CCalendars::SaveToDB_Recurrence(long calendarId, CCalendar* item) {
    return SaveSubTable(static_cast<int>(SubTableId::Recurrence), calendarId, item);
}
int CCalendars::SaveToDB_Alarm(long calendarId, CCalendar* item) {
    return SaveSubTable(static_cast<int>(SubTableId::Alarm), calendarId, item);
}
int CCalendars::SaveToDB_Category(long calendarId, CCalendar* item) {
    return SaveSubTable(static_cast<int>(SubTableId::Category), calendarId, item);
}
int CCalendars::SaveToDB_Attendee(long calendarId, CCalendar* item) {
    return SaveSubTable(static_cast<int>(SubTableId::Attendee), calendarId, item);
}

// The profile is adopted only when there are items. This save writes no attendees;
// SaveReplacingToDB does.
long CCalendars::SaveToDB(int profileId, bool writeOutlookLog) {
    if (GetCount() != 0)
        m_nProfileId = profileId;
    return RunSavePass(
        {m_pDBManager, &m_nRunning, &s_bCancel, m_pParentWnd, m_nMessage},
        [this] { return GetCount(); },
        [&](int i, PimsDBManager* manager) {
            return SaveItem(GetAt(i), manager, writeOutlookLog, false);
        },
        // An item of no known kind has no insert: it is skipped.
        [this](int i) { return KindForInsert(GetAt(i)->calendar_type) == nullptr; });
}

bool CCalendars::SaveItem(CCalendar* item, PimsDBManager* manager, bool writeOutlookLog,
                          bool withAttendees) {
    // A negative result is a failed insert. Unknown kinds give an empty statement, but the skip
    // predicate keeps them from reaching here.
    const int id = statements::Insert(manager, MakeInsertQuery(item));
    if (id < 0)
        return false;
    // An item whose rows are rolled back keeps the id it had.
    const int idBefore = item->id;
    item->id = id;
    // Sub-table rows are written in this order, and || stops at the first failure, so later tables
    // are not attempted.
    if (SaveToDB_Recurrence(id, item) == 0 || SaveToDB_Alarm(id, item) == 0 ||
        SaveToDB_Category(id, item) == 0 || !SaveRuleZoneAndExceptions(item, manager) ||
        (withAttendees && SaveToDB_Attendee(id, item) == 0)) {
        item->id = idBefore;
        return false;
    }
    // FindKind knows only types 1 to 3, so a kind-0 item saved as a schedule entry gets no Outlook
    // log row.
    const CalendarKind* kind = FindKind(item->calendar_type);
    if (writeOutlookLog && kind != nullptr)
        WriteOutlookLog(kind->outlookLog, id, item->outlook_id, m_nProfileId);
    return true;
}

CString CCalendars::MakeModifyQuery_Calendar(CCalendar* item, int profileId, bool withoutHoliday) {
    // Only schedule entries get a statement; a null item or any other kind gives empty text.
    if (item == nullptr || item->calendar_type != kSchedule)
        return CString();
    StatementClock clock;
    const CString summary = SQLMaker::Quote(item->summary);
    const CString description = SQLMaker::Quote(item->description);
    const CString location = SQLMaker::Quote(item->location);
    const CString start = TimeText(item->start_time);
    const CString end = TimeText(item->end_time);
    const CString modified = StampText(item->modified_time, clock);
    const CString xmodified = StampText(item->xmodified_time, clock);
    // The holiday flag is written unless the caller leaves it out.
    CString holiday;
    // With the flag left out, the %s between allday and class expands to nothing. Otherwise it
    // becomes "set_holiday=1," or "set_holiday=0,".
    if (!withoutHoliday)
        holiday.Format(u"set_holiday=%d,", item->set_holiday ? 1 : 0);
    CString sql;
    sql.Format(
        u"UPDATE Calendars SET summary=%s,description=%s,location=%s,"
        u"\t\t\t\t\t\t\tstart_time=%s,end_time=%s,allday=%d,%sclass=%d,"
        u"\t\t\t\t\t\t\tmodified_time=%s,xmodified_time=%s "
        u"\t\t\t\t\t\t\tWHERE calendar_id=%d AND profile_id=%d",
        Text(summary), Text(description), Text(location), Text(start), Text(end), item->allday,
        Text(holiday), item->item_class, Text(modified), Text(xmodified), item->id, profileId);
    return sql;
}

CString CCalendars::MakeModifyQuery_Todo(CCalendar* item, int profileId) {
    if (item == nullptr || item->calendar_type != kTodo)
        return CString();
    StatementClock clock;
    CString sql;
    sql.Format(
        u"UPDATE Calendars SET summary=%s, description=%s,start_time=%s,end_time=%s,"
        u"modified_time=%s,Xmodified_time=%s,priority=%d,status=%d,allday=%d "
        u"\t\t\t\t\t\tWHERE calendar_id=%d AND profile_id=%d",
        Text(SQLMaker::Quote(item->summary)), Text(SQLMaker::Quote(item->description)),
        Text(TimeText(item->start_time)), Text(TimeText(item->todo_end_time)),
        Text(StampText(item->modified_time, clock)), Text(StampText(item->xmodified_time, clock)),
        static_cast<int>(ConvertPriority_Calendar2DB(item->priority)), item->status, item->allday,
        item->id, profileId);
    return sql;
}

// A memo rewrites only its description and its two time stamps.
CString CCalendars::MakeModifyQuery_Memo(CCalendar* item, int profileId) {
    if (item == nullptr || item->calendar_type != kMemo)
        return CString();
    StatementClock clock;
    CString sql;
    sql.Format(
        u"UPDATE Calendars SET description=%s,modified_time=%s,xmodified_time=%s "
        u"WHERE calendar_id=%d AND profile_id=%d",
        Text(SQLMaker::Quote(item->description)), Text(StampText(item->modified_time, clock)),
        Text(StampText(item->xmodified_time, clock)), item->id, profileId);
    return sql;
}

// Runs on a freshly opened manager put into the slot, which is released afterwards. The profile is
// the collection's m_nProfileId.
void CCalendars::SetOutlookId(int calendarId, CString outlookId) {
    CString sql;
    // The identifier's apostrophes are doubled, so it is stored exactly as given.
    sql.Format(u"UPDATE Calendars SET outlook_id=%s WHERE calendar_id=%d AND profile_id=%d",
               Text(SQLMaker::Quote(outlookId)), calendarId, m_nProfileId);
    const StoreOperation operation(m_pDBManager, m_nRunning);
    manager_slot::Replace(m_pDBManager, new PimsDBManager());
    Run(sql);
    manager_slot::Release(m_pDBManager);
}

// ------------------------------------------------ trashing, deleting, logs

int CCalendars::RunForIds(LPCWSTR format, CStringArray& calendarIds, int profileId) {
    // Always returns 1. An empty list returns before a manager is opened; text that is not a
    // decimal integer is skipped. The list is emptied at the end, so the caller's array is
    // consumed.
    const StoreOperation operation(m_pDBManager, m_nRunning);
    if (calendarIds.IsEmpty())
        return 1;
    manager_slot::Ensure(m_pDBManager);
    for (const CString& idText : calendarIds) {
        // Only a decimal integer may stand unquoted in the statement.
        if (!SQLMaker::IsDecimalInteger(idText))
            continue;
        CString sql;
        sql.Format(format, Text(idText), profileId);
        Run(sql);
    }
    manager_slot::Release(m_pDBManager);
    calendarIds.RemoveAll();
    return 1;
}

// Marks the rows deleted and clears outlook_id; RestoreFromTrash clears only the deleted mark.
int CCalendars::TrashFromDB(unsigned char, CStringArray& calendarIds, int profileId) {
    return RunForIds(
        u"UPDATE Calendars SET is_deleted=1,outlook_id='' WHERE calendar_id=%s AND profile_id=%d",
        calendarIds, profileId);
}

int CCalendars::RestoreFromTrash(CStringArray& calendarIds, int profileId) {
    return RunForIds(u"UPDATE Calendars SET is_deleted=0 WHERE calendar_id=%s AND profile_id=%d",
                     calendarIds, profileId);
}

int CCalendars::DeleteFromDB(unsigned char, CStringArray& calendarIds, int profileId) {
    // The exception dates go with a row of this profile, before the row.
    CStringArray sameIds;
    // RunForIds empties the array it is given, so the exception-date pass gets a copy and the row
    // delete still sees every id.
    sameIds.Copy(calendarIds);
    RunForIds(
        u"DELETE FROM CalendarExceptionDates WHERE calendar_id=%s AND calendar_id IN (SELECT "
        u"calendar_id FROM Calendars WHERE profile_id=%d)",
        sameIds, profileId);
    return RunForIds(u"DELETE FROM Calendars WHERE calendar_id=%s AND profile_id=%d", calendarIds,
                     profileId);
}

// Deletes every item in the collection from the store for this profile, one item at a time, and
// returns 1.
int CCalendars::DeleteFromDB(int profileId) {
    const StoreOperation operation(m_pDBManager, m_nRunning);
    PimsDBManager* manager = manager_slot::Ensure(m_pDBManager);
    for (int i = 0; i < GetCount(); ++i) {
        const CCalendar* item = GetAt(i);
        CString sql;
        if (item->calendar_type == kSchedule) {
            // The detail rows go only with a row of this profile (or with a
            // row already gone): an item of another profile keeps them.
            sql.Format(u"SELECT profile_id FROM Calendars WHERE calendar_id=%d", item->id);
            const QList<QList<QVariant>> owner = Rows(manager, sql);
            // An item counts as this profile's when its row is gone or its profile_id equals
            // profileId; a NULL profile_id does not count.
            const bool mine = owner.isEmpty() || (!owner[0].isEmpty() && owner[0][0].isValid() &&
                                                  owner[0][0].toLongLong() == profileId);
            if (mine) {
                sql.Format(u"DELETE FROM CalendarAlarms WHERE calendar_id=%d", item->id);
                Run(sql);
                sql.Format(u"DELETE FROM CalendarRecurrences WHERE calendar_id=%d", item->id);
                Run(sql);
            }
        }
        // Only items that hold exception dates run this delete, and it is limited to rows of this
        // profile.
        if (!item->exception_dates.IsEmpty()) {
            sql.Format(
                u"DELETE FROM CalendarExceptionDates WHERE calendar_id=%d AND calendar_id IN "
                u"(SELECT calendar_id FROM Calendars WHERE profile_id=%d)",
                item->id, profileId);
            Run(sql);
        }
        sql.Format(u"DELETE FROM Calendars WHERE profile_id=%d AND calendar_id=%d", profileId,
                   item->id);
        Run(sql);
    }
    manager_slot::Release(m_pDBManager);
    return 1;
}

// Returns 0 when the delete fails and 1 after it runs and the slot is released.
int CCalendars::DeleteSubTable(LPCWSTR table, long calendarId) {
    const StoreOperation operation(m_pDBManager, m_nRunning);
    SQLMaker maker;
    const CString sql = maker.MakeDeleteQuery(table, u"calendar_id", static_cast<int>(calendarId));
    if (!Run(sql))
        return 0;
    manager_slot::Release(m_pDBManager);
    return 1;
}

int CCalendars::DeleteFromDB_Recurrence(long calendarId) {
    return DeleteSubTable(GetSubTable(SubTableId::Recurrence).table, calendarId);
}
int CCalendars::DeleteFromDB_Alarm(long calendarId) {
    return DeleteSubTable(GetSubTable(SubTableId::Alarm).table, calendarId);
}
int CCalendars::DeleteFromDB_Attendee(long calendarId) {
    return DeleteSubTable(GetSubTable(SubTableId::Attendee).table, calendarId);
}
int CCalendars::DeleteFromDB_Category(long calendarId) {
    return DeleteSubTable(GetSubTable(SubTableId::Category).table, calendarId);
}

// The table name is the kind's Outlook log, written into the statement unquoted. Returns 1 when
// the insert ran, otherwise 0.
int CCalendars::WriteOutlookLog(LPCWSTR table, int pcId, const CString& outlookId, int profileId) {
    CString sql;
    // The identifier's apostrophes are doubled, so it is stored exactly as given.
    sql.Format(u"INSERT INTO %s (pc_id, outlook_id, profile_id) VALUES (%d, %s, %d)", table, pcId,
               Text(SQLMaker::Quote(outlookId)), profileId);
    return Run(sql) ? 1 : 0;
}

int CCalendars::WriteOutlookCalendarLog(int pcId, CString outlookId, int profileId) {
    // The log table is the one the schedule kind names; the to-do and memo versions below use
    // their own kinds.
    return WriteOutlookLog(FindKind(kSchedule)->outlookLog, pcId, outlookId, profileId);
}
int CCalendars::WriteOutlookTodoLog(int pcId, CString outlookId, int profileId) {
    return WriteOutlookLog(FindKind(kTodo)->outlookLog, pcId, outlookId, profileId);
}
int CCalendars::WriteOutlookMemoLog(int pcId, CString outlookId, int profileId) {
    return WriteOutlookLog(FindKind(kMemo)->outlookLog, pcId, outlookId, profileId);
}
