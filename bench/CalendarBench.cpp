// Schedule entries with a weekly recurrence, an alarm and two categories:
// CCalendars::SaveToDB and OpenFromDB against their raw SQLite counterparts.
#include <map>
#include <memory>

#include "calendar/Calendars.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kProfile = 1;
constexpr unsigned long kSchedule = 1;

// N schedule entries, built once per N and kept for the whole run.
CCalendars& Fixture(int n) {
    static std::map<int, std::unique_ptr<CCalendars>> built;
    auto& slot = built[n];
    if (!slot) {
        slot = std::make_unique<CCalendars>();
        RecurrenceList weekDays;
        weekDays.Add(1);
        weekDays.Add(3);
        for (int i = 0; i < n; ++i) {
            CCalendar* item = slot->AddNew();
            item->calendar_type = kSchedule;
            CString summary;
            summary.Format(u"Meeting %d: the team's weekly review", i);
            item->summary = summary;
            item->description = u"Agenda: status, risks, next steps.";
            item->location = u"Room 4";
            item->obj_uid.Format(u"00000000-0000-0000-0000-%012d", i);
            item->start_time = COleDateTime(45000.0 + i / 24.0);
            item->end_time = COleDateTime(45000.0 + i / 24.0 + 1.0 / 24);
            item->created_time = COleDateTime(44990.5);
            item->modified_time = COleDateTime(44991.5);
            item->xmodified_time = COleDateTime(44991.5);
            item->recurrence.SetWeekly(1, 10, nullptr, &weekDays);
            item->SetAlarmRunTime(15);
            item->NewCategory(u"BUSINESS");
            item->NewCategory(u"MEETING");
        }
    }
    return *slot;
}

const bool registered = [] {
    StoreFamily family;
    family.name = "calendar";
    family.sizes = {1000, 10000, 20000};
    family.save = [](int n) { return Fixture(n).SaveToDB(kProfile, false); };
    family.load = [](long& count) {
        auto loaded = std::make_shared<CCalendars>();
        count = loaded->OpenFromDB(kProfile, kSchedule, 0);
        return std::shared_ptr<void>(loaded);
    };
    family.perRecordLoad = [] {
        CCalendars items;
        items.m_nProfileId = kProfile;
        SQLMaker maker;
        const CString select = items.MakeSelectQueryWithoutDeleteItem_Schedule(maker);
        PerRecordLoad(items, select, [&](QList<QVariant>& row) {
            if (maker.GetInt(row, u"calendar_type") != 1)
                return;
            const int id = maker.GetInt(row, u"calendar_id");
            CCalendar* item = items.AddNew();
            item->start_time = maker.GetDate(row, u"start_time");
            items.OpenFromDB_Recurrence(id, item);
            items.OpenFromDB_Alarm(id, item);
            items.OpenFromDB_Category(id, item);
        });
    };
    RegisterStoreBenchmarks(family);
    return true;
}();

}  // namespace
