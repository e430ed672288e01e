// The calendar store's save that replaces records in place, which an import
// uses so that an item keeps its id when the same item comes in again. Unlike
// SaveToDB it writes the items' attendees too.
#include "calendar/CalendarKinds.h"
#include "calendar/CalendarStore.h"
#include "model/SavePass.h"
#include "storage/PimsDBManager.h"
#include "storage/Statements.h"

namespace {

// The tables that hold an item's rows, its Calendars row last.
constexpr const char16_t* kItemTables[] = {u"CalendarAlarms",         u"CalendarRecurrences",
                                           u"CalendarCategories",     u"CalendarAttendees",
                                           u"CalendarExceptionDates", u"Calendars"};

// Runs the statement `build` makes for each table; false when one failed.
template <class Build>
bool ForItemTables(PimsDBManager* manager, Build build) {
    bool ok = true;
    for (const char16_t* table : kItemTables) ok = statements::Run(manager, build(table)) && ok;
    return ok;
}

}  // namespace

long CCalendars::SaveReplacingToDB(int profileId) {
    if (GetCount() != 0)
        m_nProfileId = profileId;
    return RunSavePass(
        {m_pDBManager, &m_nRunning, &s_bCancel, m_pParentWnd, m_nMessage},
        [this] { return GetCount(); },
        [&](int i, PimsDBManager* manager) {
            CCalendar* item = GetAt(i);
            const int oldId = item->id;
            CString sql;
            sql.Format(u"select calendar_id from Calendars where calendar_id=%d and profile_id=%d",
                       oldId, profileId);
            const bool exists = oldId > 0 && !statements::Rows(manager, sql).isEmpty();
            if (!SaveItem(item, manager, false, true))
                return false;
            if (!exists)
                return true;
            // The item's new rows take the old id: the old rows go first.
            const int newId = item->id;
            CString statement;
            const bool ok =
                ForItemTables(manager,
                              [&](const char16_t* table) {
                                  statement.Format(u"DELETE FROM %s WHERE calendar_id=%d", table,
                                                   oldId);
                                  return statement;
                              }) &&
                ForItemTables(manager, [&](const char16_t* table) {
                    statement.Format(u"UPDATE %s SET calendar_id=%d WHERE calendar_id=%d", table,
                                     oldId, newId);
                    return statement;
                });
            item->id = oldId;
            return ok;
        },
        // An item of no known kind has no insert: it is skipped, as SaveToDB does.
        [this](int i) {
            return calendar_store::KindForInsert(GetAt(i)->calendar_type) == nullptr;
        });
}
