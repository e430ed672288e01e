// The main calendar loads read each sub-table once for the whole load. These
// tests build stores with plain SQL and check, item by item, that every loaded
// item holds exactly the recurrence, alarm and categories that the public
// per-item loaders give for the same store.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

#include "CalendarTestSupport.h"
#include "calendar/Calendars.h"
#include "rovurizadu/DBControl.h"
#include "storage/Catalogue.h"
#include "storage/PimsDBManager.h"
#include "support/TestStore.h"

using calendar_test::SubTableLines;

namespace {

using SubLoader = long (CCalendars::*)(int, CCalendar*);

// The per-item loaders each kind's load runs, in order.
const struct {
    BYTE kind;
    std::vector<SubLoader> loaders;
} kKindLoaders[] = {
    {1,
     {&CCalendars::OpenFromDB_Recurrence, &CCalendars::OpenFromDB_Alarm,
      &CCalendars::OpenFromDB_Category}},
    {2, {&CCalendars::OpenFromDB_Alarm}},
    {3, {}},
};

// Checks every item of `loaded` against a fresh item (with the loaded start
// time, which relative alarms count from) filled by the kind's per-item
// loaders on `reference`; returns the number of rows those loaders read.
long ExpectSameAsPerItem(CCalendars& loaded, CCalendars& reference) {
    long rows = 0;
    for (int i = 0; i < loaded.GetCount(); ++i) {
        CCalendar* item = loaded.GetAt(i);
        CCalendar expected;
        expected.start_time = item->start_time;
        for (const auto& kind : kKindLoaders) {
            if (kind.kind != item->calendar_type)
                continue;
            for (SubLoader load : kind.loaders) rows += (reference.*load)(item->id, &expected);
        }
        EXPECT_EQ(SubTableLines(*item), SubTableLines(expected))
            << "item " << i << " (id " << item->id << ")";
        EXPECT_TRUE(item->recurrence == expected.recurrence &&
                    expected.recurrence == item->recurrence)
            << "item " << i;
    }
    return rows;
}

class CalendarLoadEquivalence : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }

    void AddItem(int id, int profile, int kind, int isDeleted, const char* start) {
        EXPECT_TRUE(Exec(QStringLiteral("insert into Calendars(calendar_id, calendar_type, "
                                        "profile_id, is_deleted, start_time, created_time, "
                                        "summary) values (%1, %2, %3, %4, %5, %6, 'S%1')")
                             .arg(id)
                             .arg(kind)
                             .arg(profile)
                             .arg(isDeleted)
                             .arg(QString::fromLatin1(start))
                             .arg(40000 + id)));
    }
};

TEST_F(CalendarLoadEquivalence, EveryLoadGivesThePerItemRows) {
    AddItem(11, 1, 1, 0, "45000.5");  // schedule
    AddItem(12, 1, 1, 0, "45001.5");  // schedule
    AddItem(13, 1, 1, 0, "NULL");     // schedule without a start time
    AddItem(14, 1, 1, 1, "45002.5");  // trashed schedule
    AddItem(21, 1, 2, 0, "45003.5");  // todo
    AddItem(22, 1, 2, 0, "NULL");     // todo without a start time
    AddItem(31, 1, 3, 0, "NULL");     // memo
    AddItem(41, 2, 1, 0, "45004.5");  // schedule of another profile
    // Interleaved, with explicit ids against the insertion order: item 11's
    // recurrence row 50 comes after row 10 in a keyed select, so it wins.
    const char* rows[] = {
        "insert into CalendarRecurrences(recurrence_id, calendar_id, recurrence_type, "
        "recurrence_count, recurrence_value) values (50, 11, 2, 0, 546)",
        "insert into CalendarAlarms(alram_id, calendar_id, runtime, alarm_date) values "
        "(40, 11, 10, NULL)",
        "insert into CalendarCategories(calendar_id, category_name) values (12, 'B'), (11, 'A')",
        "insert into CalendarRecurrences(recurrence_id, calendar_id, recurrence_type, "
        "recurrence_count, recurrence_value) values (10, 11, 1, 3, 2)",
        "insert into CalendarAlarms(alram_id, calendar_id, runtime, alarm_date) values "
        "(30, 11, 5, 45100.25)",
        "insert into CalendarAlarms(calendar_id, runtime, alarm_date) values (13, 15, NULL), "
        "(21, 20, NULL), (22, 25, NULL), (12, NULL, NULL), (31, 5, NULL), (41, 5, NULL), "
        "(14, 60, NULL), (99, 1, NULL)",
        "insert into CalendarCategories(calendar_id, category_name) values (11, ''), (11, NULL), "
        "(21, 'C'), (41, 'F'), (14, 'T'), (11, 'A')",
        "insert into CalendarRecurrences(calendar_id, recurrence_type, recurrence_count, "
        "recurrence_time, recurrence_value) values (12, 3, -1, 45300, 15), (14, 1, 0, NULL, 1), "
        "(21, 1, 2, NULL, 1), (41, 1, 2, NULL, 1)",
        "insert into CalendarAttendees(calendar_id, attendee_name) values (11, 'Ann')",
    };
    for (const char* sql : rows) ASSERT_TRUE(Exec(QString::fromLatin1(sql)));

    const struct {
        const char* name;
        std::function<long(CCalendars&)> load;
        long result;
        QList<int> ids;
    } cases[] = {
        {"schedules", [](CCalendars& c) { return c.OpenFromDB(1, 1, 1); }, 4, {11, 12, 13, 14}},
        {"live schedules", [](CCalendars& c) { return c.OpenFromDB(1, 1, 0); }, 3, {11, 12, 13}},
        {"todos", [](CCalendars& c) { return c.OpenFromDB(1, 2, 1); }, 2, {21, 22}},
        {"memos", [](CCalendars& c) { return c.OpenFromDB(1, 3, 1); }, 1, {31}},
        {"other profile", [](CCalendars& c) { return c.OpenFromDB(2, 1, 1); }, 1, {41}},
        {"changed schedules",
         [](CCalendars& c) { return c.OpenFromDBWithLastSync(1, 1, 40012.5); },
         5,
         {13, 14}},
        {"changed todos",
         [](CCalendars& c) { return c.OpenFromDBWithLastSync(1, 2, 0.0); },
         7,
         {21, 22}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CCalendars loaded;
        EXPECT_EQ(test.load(loaded), test.result);
        QList<int> ids;
        for (int i = 0; i < loaded.GetCount(); ++i) ids << loaded.GetAt(i)->id;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, test.ids);
        EXPECT_EQ(loaded.m_pDBManager, nullptr);

        CCalendars reference;
        reference.m_pDBManager = new PimsDBManager();
        ExpectSameAsPerItem(loaded, reference);
    }

    // The rules the per-item loaders follow hold for the loaded items too.
    CCalendars schedules;
    ASSERT_EQ(schedules.OpenFromDB(1, 1, 1), 4);
    for (int i = 0; i < schedules.GetCount(); ++i) {
        const CCalendar* item = schedules.GetAt(i);
        SCOPED_TRACE(item->id);
        const RecurrenceData* r = item->recurrence.GetRecurrenceData();
        if (item->id == 11) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->count, 0);  // row 50 (weekly) wins over row 10
            EXPECT_EQ(item->reminder.alarm_type, KESTREL_IDS::ALARM_RUNTIME);  // row 40 wins
            EXPECT_EQ(item->GetCategoryCount(), 4);
            EXPECT_EQ(item->attendees.GetSize(), 0);
        }
        if (item->id == 13) {
            // No start time: the relative alarm gets no time.
            EXPECT_NE(item->reminder.alarm_time.GetStatus(), COleDateTime::valid);
        }
    }
}

// Indexes of several columns on the sub-tables (another program's store, an
// old file): the keyed selects return an item's rows in the index's order, so
// another recurrence and alarm row win and categories come in another order;
// every load gives what the keyed selects give.
TEST_F(CalendarLoadEquivalence, IndexesOfSeveralColumnsGiveTheKeyedSelectsOrder) {
    AddItem(11, 1, 1, 0, "45000.5");
    AddItem(12, 1, 2, 0, "45001.5");
    const char* rows[] = {
        "insert into CalendarRecurrences(calendar_id, recurrence_type, recurrence_count, "
        "recurrence_value) values (11, 2, 0, 546), (11, 1, 3, 2)",
        "insert into CalendarAlarms(calendar_id, runtime, alarm_date) values (11, 5, NULL), "
        "(11, 30, NULL), (11, 15, NULL), (12, 60, NULL), (12, 10, NULL)",
        "insert into CalendarCategories(calendar_id, category_name) values (11, 'C'), "
        "(11, 'A'), (11, 'B')",
        "drop index idx_calendarrecurrences_calendar",
        "drop index idx_calendaralarms_calendar",
        "drop index idx_calendarcategories_calendar",
        "create index recurrences_by_type on CalendarRecurrences(calendar_id, recurrence_type)",
        "create index alarms_by_runtime on CalendarAlarms(calendar_id, runtime)",
        "create index categories_by_name on CalendarCategories(calendar_id, category_name)",
    };
    for (const char* sql : rows) ASSERT_TRUE(Exec(QString::fromLatin1(sql)));
    const QString oldFile = AppDataDir() + QStringLiteral("/old.db");
    CloseStore();
    ASSERT_TRUE(QFile::copy(StorePath(), oldFile));

    const struct {
        const char* name;
        std::function<long(CCalendars&)> load;
        bool legacy;
    } cases[] = {
        {"schedules", [](CCalendars& c) { return c.OpenFromDB(1, 1, 1); }, false},
        {"todos", [](CCalendars& c) { return c.OpenFromDB(1, 2, 0); }, false},
        {"changed", [](CCalendars& c) { return c.OpenFromDBWithLastSync(1, 1, 1.0); }, false},
        {"legacy", [&](CCalendars& c) { return c.OpenFromLegacyDB(1, 1, 1, oldFile); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CCalendars loaded;
        test.load(loaded);
        ASSERT_EQ(loaded.GetCount(), 1);
        CCalendars reference;
        reference.m_pDBManager = test.legacy
                                     ? new PimsDBManager(oldFile, DBControl::kLegacyConnection)
                                     : new PimsDBManager();
        EXPECT_GT(ExpectSameAsPerItem(loaded, reference), 1);
        CCalendar* item = loaded.GetAt(0);
        if (item->id == 11) {
            // The index walks recurrence type 1 before 2: the weekly row wins.
            ASSERT_NE(item->recurrence.GetRecurrenceData(), nullptr);
            EXPECT_EQ(item->recurrence.GetRecurrenceData()->count, 0);
            ASSERT_EQ(item->GetCategoryCount(), 3);
            EXPECT_EQ(item->GetCategoryAt(0)->name, CString(u"A"));
        }
    }
}

// An old file: no indexes, a table missing, the same item twice.
TEST_F(CalendarLoadEquivalence, LegacyFileGivesThePerItemRows) {
    const QString path = AppDataDir() + QStringLiteral("/old.db");
    QStringList defs;
    for (const ColumnInfo& column : columns::CalendarSchedule) {
        defs << CString(column.name).ToQString() + (column.kind == kText   ? " TEXT"
                                                    : column.kind == kReal ? " REAL"
                                                                           : " INTEGER");
    }
    WriteStoreFile(
        path,
        {QStringLiteral("CREATE TABLE Calendars (%1, profile_id INTEGER)").arg(defs.join(',')),
         "CREATE TABLE CalendarAlarms (alram_id INTEGER PRIMARY KEY, calendar_id INTEGER, "
         "runtime INTEGER, alarm_date REAL)",
         "CREATE TABLE CalendarCategories (category_id INTEGER PRIMARY KEY, calendar_id INTEGER, "
         "category_name TEXT)",
         "insert into Calendars(calendar_id, calendar_type, profile_id, is_deleted, start_time) "
         "values (2, 1, 1, 0, 45000.5), (1, 1, 1, 0, NULL), (2, 1, 1, 0, 45010.5), "
         "(3, 2, 1, 0, 45000.5), (4, 1, 1, 1, 45000.5)",
         "insert into CalendarAlarms(alram_id, calendar_id, runtime, alarm_date) values "
         "(9, 2, 10, NULL), (3, 1, 5, 45100.5), (4, 2, 15, 45200.5), (5, 4, 1, NULL)",
         "insert into CalendarCategories(calendar_id, category_name) values (2, 'x'), (1, 'y'), "
         "(2, 'z')"});

    for (int includeDeleted : {1, 0}) {
        SCOPED_TRACE(includeDeleted);
        CCalendars loaded;
        EXPECT_EQ(loaded.OpenFromLegacyDB(1, 1, includeDeleted, path), includeDeleted ? 4 : 3);
        CCalendars reference;
        reference.m_pDBManager =
            new PimsDBManager(path, QStringLiteral("LegacyDB_Contact_Calendar_Import"));
        EXPECT_GT(ExpectSameAsPerItem(loaded, reference), 5);
        ASSERT_GE(loaded.GetCount(), 3);
        // The same id twice: both get its rows, each against its own start time.
        EXPECT_EQ(loaded.GetAt(0)->id, loaded.GetAt(2)->id);
        EXPECT_EQ(loaded.GetAt(0)->GetCategoryCount(), 2);
        EXPECT_EQ(loaded.GetAt(2)->GetCategoryCount(), 2);
        for (int i = 0; i < loaded.GetCount(); ++i)
            EXPECT_EQ(loaded.GetAt(i)->recurrence.GetRecurrenceData(), nullptr);
    }
}

}  // namespace
