#include "interchange/CalendarImport.h"

#include "interchange/ApplyPlan.h"
#include "interchange/ICalendar.h"
#include "model/Utilities.h"

namespace interchange {

namespace {

bool SameRecord(const CCalendar& stored, const CCalendar& incoming) {
    if (!incoming.obj_uid.IsEmpty())
        return stored.obj_uid == incoming.obj_uid;
    return stored.calendar_type == incoming.calendar_type && stored.summary == incoming.summary &&
           stored.start_time == incoming.start_time;
}

void CarryOver(const CCalendar& stored, CCalendar& incoming) {
    incoming.id = stored.id;
    if (incoming.obj_uid.IsEmpty())
        incoming.obj_uid = stored.obj_uid;
    if (incoming.outlook_id.IsEmpty())
        incoming.outlook_id = stored.outlook_id;
    if (incoming.created_time.GetStatus() != COleDateTime::valid)
        incoming.created_time = stored.created_time;
}

}  // namespace

std::vector<CalendarPlan> PlanCalendarImport(int profileId,
                                             std::vector<std::unique_ptr<CCalendar>> incoming) {
    CCalendars stored;
    for (const BYTE kind : {calendar_kind::kSchedule, calendar_kind::kTodo, calendar_kind::kMemo})
        stored.OpenFromDB(profileId, kind, 1);
    stored.OpenFromDB_Attendees();  // compared with the incoming items' attendees
    std::vector<std::pair<const CCalendar*, int>> known;
    for (int i = 0; i < stored.GetCount(); ++i) known.emplace_back(stored.GetAt(i), -1);
    std::vector<CalendarPlan> plan;
    plan.reserve(incoming.size());
    for (std::unique_ptr<CCalendar>& item : incoming) {
        const std::pair<const CCalendar*, int>* match = nullptr;
        for (auto it = known.rbegin(); it != known.rend() && match == nullptr; ++it) {
            if (SameRecord(*it->first, *item))
                match = &*it;
        }
        CalendarPlan entry;
        if (match == nullptr) {
            item->id = -1;
            if (item->obj_uid.IsEmpty())
                item->obj_uid = NewObjUid();
        } else {
            CarryOver(*match->first, *item);
            const bool equal = ical::ComparableForm(*match->first) == ical::ComparableForm(*item);
            entry.outcome = equal ? Outcome::kUnchanged : Outcome::kUpdated;
            if (!equal && match->second >= 0)
                plan[static_cast<std::size_t>(match->second)].superseded = true;
        }
        entry.item = std::move(item);
        known.emplace_back(entry.item.get(), static_cast<int>(plan.size()));
        plan.push_back(std::move(entry));
    }
    return plan;
}

long ApplyCalendarImport(int profileId, std::vector<CalendarPlan>& plan, CWnd* window,
                         UINT message) {
    return ApplyPlan<CCalendars>(profileId, plan, &CalendarPlan::item, window, message);
}

}  // namespace interchange
