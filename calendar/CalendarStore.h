// CCalendars: the collection of calendar items and the calendar store's
// interface. It loads the items of one kind (schedule 1, todo 2, memo 3) of a
// phone profile with their recurrence, alarm and category rows, saves every
// item as new rows, trashes and deletes stored items, writes the Outlook
// identifier logs, and imports schedule entries from a previous-generation
// store file.
//
// Results: loads return the number of items appended (or rows read), saves the
// number of items inserted, 0 for an empty collection, -1 when a statement
// failed or the kind is wrong, -2 when cancelled; sub-table steps 1 or 0.
#pragma once

#include <QString>

#include <vector>

#include "calendar/Calendar.h"
#include "model/Collection.h"

class SQLMaker;

inline constexpr char16_t kCalendarDuplicate[] = u"Same calendar object is already exist.";

class ZPDATAMGR_EXPORT CCalendars : public CRecordArray<CCalendar, kCalendarDuplicate> {
public:
    CCalendars();
    CCalendars(CWnd* pParentWnd, UINT nMessage);
    ~CCalendars() override;

    // Loading.
    long OpenFromDB(int profileId, unsigned long calendarType, int includeDeleted);
    // Rows of the profile created or modified after `lastSync` (trashed rows
    // included); a `lastSync` of 0.0 takes every row of the profile, as a first
    // sync would. Returns the number of rows the statement gave, of all kinds.
    long OpenFromDBWithLastSync(int profileId, unsigned long calendarType, double lastSync);
    long OpenFromDB_Recurrence(int calendarId, CCalendar* item);
    long OpenFromDB_Alarm(int calendarId, CCalendar* item);
    long OpenFromDB_Category(int calendarId, CCalendar* item);
    long OpenFromDB_Attendee(int calendarId, CCalendar* item);
    // Appends to every item of the collection its stored attendees with all
    // their fields (the loads above leave attendees out); the number of rows.
    long OpenFromDB_Attendees();

    CString MakeSelectQuery_Schedule(SQLMaker& maker);
    CString MakeSelectQuery_Todo(SQLMaker& maker);
    CString MakeSelectQuery_Memo(SQLMaker& maker);
    CString MakeSelectQueryWithoutDeleteItem_Schedule(SQLMaker& maker);
    CString MakeSelectQueryWithoutDeleteItem_Todo(SQLMaker& maker);
    CString MakeSelectQueryWithoutDeleteItem_Memo(SQLMaker& maker);
    CString MakeSelectQuery_ScheduleWithLastSync(SQLMaker& maker, double lastSync);
    CString MakeSelectQuery_TodoWithLastSync(SQLMaker& maker, double lastSync);
    CString MakeSelectQuery_MemoWithLastSync(SQLMaker& maker, double lastSync);
    CString MakeSelectQuery_Attendee(SQLMaker& maker, CString calendarId);
    CString MakeSelectQuery_Category(SQLMaker& maker, CString calendarId);
    CString MakeSelectQuery_Recurrence(SQLMaker& maker, CString calendarId);
    CString MakeSelectQuery_Alarm(SQLMaker& maker, CString calendarId);
    QString GetCString2QString(CString text);

    // Saving.
    long SaveToDB(int profileId, bool writeOutlookLog);
    // Saves every item for profileId, each whole or not at all, attendees
    // included: an item whose id is a record of the profile replaces that
    // record in place (its rows are written anew under the same id; the
    // Outlook logs stay), any other item is inserted and gets its new id.
    // Returns as SaveToDB.
    long SaveReplacingToDB(int profileId);
    static void CancelSave();
    CString MakeInsertQuery(CCalendar* item);
    CString MakeInsertQuery_Schedule(CCalendar* item);
    CString MakeInsertQuery_Todo(CCalendar* item);
    CString MakeInsertQuery_Memo(CCalendar* item);
    CString MakeInsertQuery_Recurrence(int calendarId, CCalendar* item);
    CString MakeInsertQuery_Alarm(int calendarId, CCalendar* item);
    CString MakeInsertQuery_Category(int calendarId, CCategory* category);
    CString MakeInsertQuery_Attendee(int calendarId, CAttendee* attendee);
    int SaveToDB_Recurrence(long calendarId, CCalendar* item);
    int SaveToDB_Alarm(long calendarId, CCalendar* item);
    int SaveToDB_Category(long calendarId, CCalendar* item);
    int SaveToDB_Attendee(long calendarId, CCalendar* item);
    CString MakeModifyQuery_Calendar(CCalendar* item, int profileId, bool withoutHoliday);
    CString MakeModifyQuery_Todo(CCalendar* item, int profileId);
    CString MakeModifyQuery_Memo(CCalendar* item, int profileId);
    // Stores `outlookId` (exactly as given) for a stored item of the
    // collection's profile.
    void SetOutlookId(int calendarId, CString outlookId);

    // Trashing, deleting and Outlook logs. Id texts that are not decimal
    // integers are skipped; the caller's list is emptied and the result is 1.
    int TrashFromDB(unsigned char unused, CStringArray& calendarIds, int profileId);
    int DeleteFromDB(unsigned char unused, CStringArray& calendarIds, int profileId);
    // Takes items out of the trash (is_deleted cleared), with the id rules of
    // TrashFromDB.
    int RestoreFromTrash(CStringArray& calendarIds, int profileId);
    // Deletes the Calendars row of every item for `profileId`; a schedule
    // entry's alarm and recurrence rows go too when its row is that profile's
    // (or already gone), never when it belongs to another profile.
    int DeleteFromDB(int profileId);
    int DeleteFromDB_Recurrence(long calendarId);
    int DeleteFromDB_Alarm(long calendarId);
    int DeleteFromDB_Attendee(long calendarId);
    int DeleteFromDB_Category(long calendarId);
    int WriteOutlookCalendarLog(int pcId, CString outlookId, int profileId);
    int WriteOutlookTodoLog(int pcId, CString outlookId, int profileId);
    int WriteOutlookMemoLog(int pcId, CString outlookId, int profileId);

    // Import of schedule entries (calendarType 1 only) from a
    // previous-generation store file; -1 for any other kind, nothing opened.
    long OpenFromLegacyDB(int profileId, unsigned long calendarType, int includeDeleted,
                          QString path);

    CWnd* m_pParentWnd = nullptr;
    UINT m_nMessage = 0;
    int m_nProfileId = 0;
    PimsDBManager* m_pDBManager = nullptr;

    static int s_bCancel;

private:
    // Top-level store operations of this collection now running (more than one
    // when a host calls in from a save's progress handler).
    int m_nRunning = 0;
    // The select of a kind, its live-rows form and its changed-since form.
    CString SelectAll(unsigned long type, SQLMaker& maker);
    CString SelectLive(unsigned long type, SQLMaker& maker);
    CString SelectChanged(unsigned long type, SQLMaker& maker, double lastSync);
    // Runs a kind's select on the held manager and appends the items of that
    // kind with their sub-table rows; returns the number of rows the select gave.
    long LoadRows(unsigned long type, SQLMaker& maker, const CString& sql, long& appended);
    // LoadRows on `manager` (owned from here on), as one store operation.
    struct Loaded {
        long selected = 0;  // rows the select gave
        long appended = 0;  // items of the kind appended
    };
    Loaded Load(unsigned long type, SQLMaker& maker, const CString& sql, PimsDBManager* manager);
    long OpenSubTable(int id, int calendarId, CCalendar* item);
    int SaveSubTable(int id, long calendarId, CCalendar* item);
    // The kept rule, the zone and the exception dates of the items a load read.
    void LoadRuleZoneAndExceptions(const CString& mainSelect,
                                   const std::vector<CCalendar*>& loaded);
    // Writes them for a saved item; false when a statement failed.
    bool SaveRuleZoneAndExceptions(const CCalendar* item, PimsDBManager* manager);
    // Writes one item's rows (main row, sub-tables, attendees when asked,
    // Outlook log); false when a row could not be written.
    bool SaveItem(CCalendar* item, PimsDBManager* manager, bool writeOutlookLog,
                  bool withAttendees);
    int DeleteSubTable(LPCWSTR table, long calendarId);
    int WriteOutlookLog(LPCWSTR table, int pcId, const CString& outlookId, int profileId);
    // Runs `format` (one %s for the id, one %d for the profile) for every
    // decimal id text of the list, then empties the list.
    int RunForIds(LPCWSTR format, CStringArray& calendarIds, int profileId);
    bool Run(const CString& sql);
};
