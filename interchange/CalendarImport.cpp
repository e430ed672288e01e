#include "interchange/CalendarImport.h"

#include "interchange/ApplyPlan.h"
#include "interchange/ICalendar.h"

namespace interchange {

namespace {

// The content key of an item without a UID: its kind, summary and start (a
// start without a time is one key, as null starts compare equal).
QString ContentKey(const CCalendar& item) {
    const COleDateTimeNull& start = item.start_time;
    const QString startKey = start.GetStatus() == COleDateTime::null
                                 ? QStringLiteral("-")
                                 : QString::number(start.GetStatus()) + QChar(0x1F) +
                                       QString::number(start.m_dt, 'g', 17);
    return QString::number(item.calendar_type) + QChar(0x1F) + item.summary.ToQString() +
           QChar(0x1F) + startKey;
}

}  // namespace

std::vector<CalendarPlan> PlanCalendarImport(int profileId,
                                             std::vector<std::unique_ptr<CCalendar>> incoming) {
    CCalendars stored;
    for (const BYTE kind : {calendar_kind::kSchedule, calendar_kind::kTodo, calendar_kind::kMemo})
        stored.OpenFromDB(profileId, kind, 1);
    stored.OpenFromDB_Attendees();  // compared with the incoming items' attendees
    std::vector<const CCalendar*> records;
    for (int i = 0; i < stored.GetCount(); ++i) records.push_back(stored.GetAt(i));
    return PlanImport(records, std::move(incoming), &CalendarPlan::item, ContentKey,
                      ical::ComparableForm);
}

long ApplyCalendarImport(int profileId, std::vector<CalendarPlan>& plan, CWnd* window,
                         UINT message) {
    return ApplyPlan<CCalendars>(profileId, plan, &CalendarPlan::item, window, message);
}

}  // namespace interchange
