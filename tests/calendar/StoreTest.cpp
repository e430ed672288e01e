// The calendar store: loads from rows written with plain SQL, saves and round
// trips, statement texts, trash and delete, Outlook logs, and the import from
// a previous-generation store file.
#include <QFile>

#include "CalendarTestSupport.h"
#include "model/Utilities.h"
#include "storage/PimsDBManager.h"
#include "storage/SQLMaker.h"
#include "support/RecordingWindow.h"
#include "support/TestStore.h"

using namespace calendar_test;

namespace {

// Converts a UTF-8 literal, so accented or non-Latin text reaches CString values and expectations
// unchanged.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Each test gets a freshly created store. Row writes Calendars rows with plain SQL, so loads are
// checked against rows the class under test did not write.
class CalendarStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateStore();
    }
    // A Calendars row written as another program would.
    void Row(int id, int profile, int kind, const QString& extra = QString(),
             const QString& values = QString()) {
        // created_time is always 45000. The optional extra column names and their literal values
        // are each prefixed with a comma only when given. Example: Row(1, 4, 1, "summary", "'x'")
        // gives "... created_time,summary) VALUES (1, 4, 1, 45000,'x')".
        ASSERT_TRUE(
            Exec(QStringLiteral("INSERT INTO Calendars (calendar_id, profile_id, "
                                "calendar_type, created_time%1) VALUES (%2, %3, %4, 45000%5)")
                     .arg(extra.isEmpty() ? QString() : "," + extra)
                     .arg(id)
                     .arg(profile)
                     .arg(kind)
                     .arg(values.isEmpty() ? QString() : "," + values)));
    }
};

// ------------------------------------------------------------------ loading

TEST_F(CalendarStoreTest, LoadsTheRowsOfOneKindAndProfile) {
    Row(1, 4, 1, "summary,is_deleted", "'first',0");
    Row(2, 4, 1, "summary,is_deleted", "'trashed',1");
    Row(3, 4, 1, "summary", "'second'");
    Row(4, 4, 2);
    Row(5, 4, 3);
    Row(6, 4, 3);
    Row(7, 9, 1, "summary", "'other profile'");

    const struct {
        int includeDeleted;
        long expected;
    } rows[] = {{0, 2}, {1, 3}, {2, 2}, {-1, 2}};
    for (const auto& row : rows) {
        CCalendars calendars;
        EXPECT_EQ(calendars.OpenFromDB(4, 1, row.includeDeleted), row.expected)
            << row.includeDeleted;
        ASSERT_EQ(calendars.GetCount(), row.expected);
        // A full load releases the manager it opened, leaving m_pDBManager null.
        EXPECT_EQ(calendars.m_pDBManager, nullptr);
        for (int i = 0; i < calendars.GetCount(); ++i) {
            // Every loaded item is a schedule (kind 1), and none is the other profile's row.
            EXPECT_EQ(calendars[i]->calendar_type, 1);
            EXPECT_NE(Utf8(calendars[i]->summary), "other profile");
        }
    }
    CCalendars trashed;
    trashed.OpenFromDB(4, 1, 1);
    EXPECT_EQ(trashed.GetById(2)->is_deleted, 1);
    EXPECT_EQ(trashed.GetById(1)->is_deleted, 0);

    CCalendars calendars;
    // Kinds 4 and 0 are refused with -1 and add nothing to the collection.
    EXPECT_EQ(calendars.OpenFromDB(4, 4, 0), -1);
    EXPECT_EQ(calendars.OpenFromDB(4, 0, 0), -1);
    EXPECT_EQ(calendars.GetCount(), 0);
    EXPECT_EQ(calendars.OpenFromDB(4, 3, 0), 2);
    // A second load into the same collection appends rather than replacing, so two memo loads
    // leave four items.
    EXPECT_EQ(calendars.OpenFromDB(4, 3, 0), 2);  // loads append
    EXPECT_EQ(calendars.GetCount(), 4);
}

TEST_F(CalendarStoreTest, LastSyncLoadsChangedRowsAndCountsEveryKind) {
    Row(1, 4, 1, "modified_time", "45000");
    Row(2, 4, 1, "modified_time,is_deleted", "45000,1");
    Row(3, 4, 2);
    Row(4, 4, 3);
    Row(5, 4, 3);
    Row(6, 4, 3);
    Row(7, 5, 1);
    ASSERT_TRUE(Exec("UPDATE Calendars SET created_time=44000 WHERE calendar_id=3"));

    const struct {
        double lastSync;
        long rows;
        int appended;
    } cases[] = {{44999.5, 5, 2}, {0.0, 6, 2}, {45000.0, 0, 0}, {43000.0, 6, 2}};
    for (const auto& c : cases) {
        CCalendars calendars;
        EXPECT_EQ(calendars.OpenFromDBWithLastSync(4, 1, c.lastSync), c.rows) << c.lastSync;
        EXPECT_EQ(calendars.GetCount(), c.appended) << c.lastSync;
    }
    CCalendars calendars;
    // An unknown kind is refused with -1.
    EXPECT_EQ(calendars.OpenFromDBWithLastSync(4, 9, 0.0), -1);
}

TEST_F(CalendarStoreTest, ReadsEachKindsFields) {
    // Every schedule column is set, including accented text and a doubled apostrophe, which the
    // store holds as a single one.
    Row(1, 2, 1,
        "summary,description,location,start_time,end_time,allday,set_holiday,class,"
        "modified_time,xmodified_time,outlook_id,obj_uid",
        "'Réunion','it''s','Zürich',45001.5,45001.75,1,5,3,45002,45003,'OL1','UID1'");
    // set_holiday 5 loads as true and -1 as false, so the flag is not read as simply non-zero.
    Row(2, 2, 1, "set_holiday", "-1");
    Row(3, 2, 2, "summary,start_time,end_time,priority,status", "'todo',45010,45011,9,2");
    // Memo colours are stored as integers and loaded back as colour names. A stored 0 gives
    // "YELLOW".
    Row(4, 2, 3, "description,color", "'memo',13429503");
    Row(5, 2, 3, "color", "0");

    CCalendars schedules;
    ASSERT_EQ(schedules.OpenFromDB(2, 1, 0), 2);
    const CCalendar* s = schedules.GetById(1);
    EXPECT_EQ(s->summary, CString(Q("Réunion")));
    EXPECT_EQ(Utf8(s->description), "it's");
    EXPECT_EQ(s->location, CString(Q("Zürich")));
    EXPECT_EQ(s->start_time.m_dt, 45001.5);
    EXPECT_EQ(s->end_time.m_dt, 45001.75);
    EXPECT_EQ(s->allday, 1);
    EXPECT_TRUE(s->set_holiday);
    EXPECT_EQ(s->item_class, 3);
    EXPECT_EQ(s->created_time.m_dt, 45000.0);
    EXPECT_EQ(s->modified_time.m_dt, 45002.0);
    EXPECT_EQ(s->xmodified_time.m_dt, 45003.0);
    EXPECT_EQ(Utf8(s->outlook_id), "OL1");
    EXPECT_EQ(Utf8(s->obj_uid), "UID1");
    EXPECT_FALSE(schedules.GetById(2)->set_holiday);
    // A row with no start_time loads a null start, not a zero date.
    EXPECT_EQ(schedules.GetById(2)->start_time.GetStatus(), COleDateTime::null);

    CCalendars todos;
    ASSERT_EQ(todos.OpenFromDB(2, 2, 0), 1);
    EXPECT_EQ(todos[0]->calendar_type, 2);
    // The stored priority 9 loads as 3. ModifyStatementTexts shows 3 written back as 9.
    EXPECT_EQ(todos[0]->priority, 3);
    EXPECT_EQ(todos[0]->status, 2);
    EXPECT_EQ(todos[0]->todo_end_time.m_dt, 45011.0);
    EXPECT_EQ(todos[0]->end_time.GetStatus(), COleDateTime::null);

    CCalendars memos;
    ASSERT_EQ(memos.OpenFromDB(2, 3, 0), 2);
    EXPECT_EQ(Utf8(memos.GetById(4)->color), "BLUE");
    EXPECT_EQ(Utf8(memos.GetById(5)->color), "YELLOW");
    EXPECT_EQ(Utf8(memos.GetById(4)->description), "memo");
}

TEST_F(CalendarStoreTest, ReadsSubTablesByTheirRules) {
    const double start = 45100.5;  // 12:00
    Row(1, 1, 1, "start_time", QString::number(start));
    Row(2, 1, 1, "start_time", QString::number(start));
    Row(3, 1, 1);
    Row(4, 1, 2, "start_time", QString::number(start));
    // Item 1's alarm has only a runtime, making it relative to the start. Item 2's also has an
    // alarm_date.
    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id, runtime) VALUES (1, 10)"));
    ASSERT_TRUE(
        Exec("INSERT INTO CalendarAlarms (calendar_id, runtime, alarm_date) "
             "VALUES (2, 10, 45100.25)"));
    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id, runtime) VALUES (3, 10)"));
    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id, runtime) VALUES (4, 30)"));
    // Item 1 gets two recurrence rows. The second one inserted (type 2, interval 2) is the one
    // that must load.
    ASSERT_TRUE(
        Exec("INSERT INTO CalendarRecurrences (calendar_id, recurrence_type, "
             "recurrence_count, recurrence_value) VALUES (1, 1, 3, 2)"));
    ASSERT_TRUE(
        Exec("INSERT INTO CalendarRecurrences (calendar_id, recurrence_type, "
             "recurrence_count, recurrence_value) VALUES (1, 2, 0, 546)"));
    ASSERT_TRUE(
        Exec("INSERT INTO CalendarCategories (calendar_id, category_name) "
             "VALUES (1, 'BIRTHDAY'), (1, ''), (4, 'Todo category')"));
    ASSERT_TRUE(
        Exec("INSERT INTO CalendarAttendees (calendar_id, attendee_name) VALUES (1, 'Ann')"));

    CCalendars calendars;
    ASSERT_EQ(calendars.OpenFromDB(1, 1, 0), 3);
    CCalendar* first = calendars.GetById(1);
    EXPECT_EQ(first->GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    COleDateTime when;
    ASSERT_TRUE(first->GetAlarmDateTime(when));
    // A relative alarm fires runtime minutes before the start. 10 minutes is 10/1440 of a day, so
    // 45100.5 − 0.006944 ≈ 45100.49306.
    EXPECT_DOUBLE_EQ(when.m_dt, start - 10.0 / 1440.0);
    ASSERT_NE(first->recurrence.GetRecurrenceData(), nullptr);
    EXPECT_EQ(first->recurrence.GetRecurrenceData()->type, 2);  // the last row wins
    EXPECT_EQ(first->recurrence.GetRecurrenceData()->interval, 2);
    EXPECT_EQ(first->GetCategoryCount(), 2);  // empty names too
    EXPECT_EQ(first->GetAttendeeCount(), 0);  // loads never read attendees

    // An alarm_date makes the alarm fixed-time even though the row also has a runtime.
    EXPECT_EQ(calendars.GetById(2)->GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
    // Item 3 has a runtime alarm but no start time to count from, so its alarm is off.
    EXPECT_EQ(calendars.GetById(3)->GetAlarmType(), KESTREL_IDS::ALARM_OFF);  // no start time

    CCalendars todos;
    ASSERT_EQ(todos.OpenFromDB(1, 2, 0), 1);
    EXPECT_EQ(todos[0]->GetAlarmType(), KESTREL_IDS::ALARM_RUNTIME);
    EXPECT_EQ(todos[0]->GetCategoryCount(), 0);  // todos read alarms only

    // The sub-loads on their own open a manager, which the collection owns.
    CCalendar* item = calendars.GetById(1);
    // The attendee load returns 1 and fills the one attendee row. Unlike the full loads, it keeps
    // its manager in m_pDBManager.
    EXPECT_EQ(calendars.OpenFromDB_Attendee(1, item), 1);
    EXPECT_EQ(item->GetAttendeeCount(), 1);
    EXPECT_NE(calendars.m_pDBManager, nullptr);
    // With no category rows for id 99, the category load returns 0.
    EXPECT_EQ(calendars.OpenFromDB_Category(99, item), 0);
}

// ------------------------------------------------------------ statements

TEST_F(CalendarStoreTest, SelectStatementTexts) {
    CCalendars calendars;
    // The select builders put m_nProfileId into the where clause, so it is set first.
    calendars.m_nProfileId = 3;
    SQLMaker maker;
    // Each kind has its own column list and order. These exact strings must change with any column
    // change.
    EXPECT_EQ(Utf8(calendars.MakeSelectQuery_Memo(maker)),
              "select calendar_id,calendar_type,description,created_time,modified_time,color,"
              "outlook_id,obj_uid,is_deleted,xmodified_time from Calendars where profile_id = 3");
    EXPECT_EQ(Utf8(calendars.MakeSelectQueryWithoutDeleteItem_Todo(maker)),
              "select calendar_id,calendar_type,created_time,modified_time,summary,description,"
              "start_time,end_time,priority,status,outlook_id,obj_uid,is_deleted,xmodified_time "
              "from Calendars where profile_id = 3 AND is_deleted = '0'");
    // The last-sync value is printed with six decimals and compared against both created_time and
    // modified_time.
    EXPECT_EQ(Utf8(calendars.MakeSelectQuery_ScheduleWithLastSync(maker, 45000.25)),
              "select calendar_id,calendar_type,summary,description,location,start_time,end_time,"
              "allday,created_time,modified_time,outlook_id,obj_uid,is_deleted,set_holiday,class,"
              "xmodified_time from Calendars where profile_id = 3 AND (created_time > "
              "45000.250000 OR modified_time > 45000.250000)");
    // A last-sync value of 0.0 adds no time condition, so the text equals the plain memo select.
    EXPECT_EQ(Utf8(calendars.MakeSelectQuery_MemoWithLastSync(maker, 0.0)),
              Utf8(calendars.MakeSelectQuery_Memo(maker)));
    // The alarm select writes the id bare, while the category select below wraps it in quotes. The
    // whole "7 OR 1=1" there is therefore one text literal.
    EXPECT_EQ(Utf8(calendars.MakeSelectQuery_Alarm(maker, u"7")),
              "select alram_id,calendar_id,runtime,alarm_date from CalendarAlarms where "
              "calendar_id = 7");
    EXPECT_EQ(Utf8(calendars.MakeSelectQuery_Category(maker, u"7 OR 1=1")),
              "select category_id,calendar_id,category_name from CalendarCategories where "
              "calendar_id = '7 OR 1=1'");
    // An empty CString converts to an empty QString, and non-ASCII text survives the conversion.
    EXPECT_TRUE(calendars.GetCString2QString(CString()).isEmpty());
    EXPECT_EQ(calendars.GetCString2QString(u"é"), QString::fromUtf8("é"));
}

TEST_F(CalendarStoreTest, ModifyStatementTexts) {
    CCalendars calendars;
    CCalendar schedule;
    schedule.calendar_type = 1;
    schedule.id = 8;
    schedule.summary = u"Tom's";
    schedule.description = u"d";
    schedule.location = u"here";
    schedule.start_time = COleDateTime(45000.5);
    schedule.allday = 1;
    schedule.set_holiday = true;
    schedule.item_class = 2;
    schedule.modified_time = COleDateTime(45001.0);
    schedule.xmodified_time = COleDateTime(45002.0);
    // With false as the last argument, the schedule update writes set_holiday; with true it leaves
    // that column out. A null end is written as end_time=0, and the tab runs inside the text are
    // part of the expected statement.
    EXPECT_EQ(Utf8(calendars.MakeModifyQuery_Calendar(&schedule, 4, false)),
              "UPDATE Calendars SET summary='Tom''s',description='d',location='here',"
              "\t\t\t\t\t\t\tstart_time=45000.5,end_time=0,allday=1,set_holiday=1,class=2,"
              "\t\t\t\t\t\t\tmodified_time=45001,xmodified_time=45002 "
              "\t\t\t\t\t\t\tWHERE calendar_id=8 AND profile_id=4");
    EXPECT_EQ(Utf8(calendars.MakeModifyQuery_Calendar(&schedule, 4, true)),
              "UPDATE Calendars SET summary='Tom''s',description='d',location='here',"
              "\t\t\t\t\t\t\tstart_time=45000.5,end_time=0,allday=1,class=2,"
              "\t\t\t\t\t\t\tmodified_time=45001,xmodified_time=45002 "
              "\t\t\t\t\t\t\tWHERE calendar_id=8 AND profile_id=4");
    EXPECT_TRUE(calendars.MakeModifyQuery_Todo(&schedule, 4).IsEmpty());
    EXPECT_TRUE(calendars.MakeModifyQuery_Memo(&schedule, 4).IsEmpty());
    EXPECT_TRUE(calendars.MakeModifyQuery_Calendar(nullptr, 4, false).IsEmpty());

    CCalendar todo;
    todo.calendar_type = 2;
    todo.id = 9;
    todo.summary = u"t";
    todo.todo_end_time = COleDateTime(45003.25);
    todo.priority = 3;
    todo.status = 1;
    todo.modified_time = COleDateTime(45001.0);
    todo.xmodified_time = COleDateTime(45002.0);
    EXPECT_EQ(Utf8(calendars.MakeModifyQuery_Todo(&todo, 4)),
              "UPDATE Calendars SET summary='t', description='',start_time=0,end_time=45003.25,"
              "modified_time=45001,Xmodified_time=45002,priority=9,status=1,allday=0 "
              "\t\t\t\t\t\tWHERE calendar_id=9 AND profile_id=4");

    CCalendar memo;
    memo.calendar_type = 3;
    memo.id = 10;
    memo.description = u"it's";
    memo.modified_time = COleDateTime(45001.0);
    memo.xmodified_time = COleDateTime(45002.0);
    // The memo update writes only the description, with its apostrophe doubled, and the two time
    // stamps.
    EXPECT_EQ(Utf8(calendars.MakeModifyQuery_Memo(&memo, 4)),
              "UPDATE Calendars SET description='it''s',modified_time=45001,xmodified_time=45002 "
              "WHERE calendar_id=10 AND profile_id=4");

    // Time stamps that are not valid become now.
    memo.modified_time = NullDate();
    // The stamp taken from the statement must fall between these two readings of the clock.
    const double before = CurrentUtcTime().m_dt;
    const CString sql = calendars.MakeModifyQuery_Memo(&memo, 4);
    const double after = CurrentUtcTime().m_dt;
    // 14 is the length of "modified_time=", so at points at the first digit, and the number runs
    // to the next comma. The first match is the plain column, which comes before xmodified_time in
    // the memo update.
    const int at = sql.Find(u"modified_time=") + 14;
    const double stamped = sql.Mid(at, sql.Find(u',', at) - at).ToQString().toDouble();
    // "%.15g" keeps the stamp to well under a millisecond.
    EXPECT_GE(stamped, before - 1e-8);
    // 1e-8 of a day is about 0.00086 ms, far finer than the printed stamp needs.
    EXPECT_LE(stamped, after + 1e-8);
}

TEST_F(CalendarStoreTest, InsertStatementsLeaveOutEmptyValues) {
    CCalendars calendars;
    CCalendar item;
    item.calendar_type = 7;
    // An unknown kind (7) gives no insert statement at all.
    EXPECT_TRUE(calendars.MakeInsertQuery(&item).IsEmpty());
    item.calendar_type = 0;
    // Kind 0 is inserted with calendar_type 1, the first value in the list. Unset text and date
    // columns are left out of both the column list and the values.
    const CString schedule = calendars.MakeInsertQuery(&item);
    EXPECT_EQ(schedule.Find(u"insert into Calendars(calendar_type,created_time,"), 0)
        << Utf8(schedule);
    EXPECT_EQ(schedule.Find(u"location"), -1);
    EXPECT_EQ(schedule.Find(u"start_time"), -1);
    EXPECT_EQ(schedule.Find(u"outlook_id"), -1);
    EXPECT_NE(schedule.Find(u"values (1,"), -1);

    // An item with no alarm set still gives an alarm insert holding only calendar_id. An item with
    // no pattern gives no recurrence insert.
    EXPECT_EQ(Utf8(calendars.MakeInsertQuery_Alarm(5, &item)),
              "insert into CalendarAlarms(calendar_id) values (5)");
    EXPECT_TRUE(calendars.MakeInsertQuery_Recurrence(5, &item).IsEmpty());
    CCategory category(u"Kid's");
    // Category and attendee names are quoted with apostrophes doubled, the same as the main row's
    // text.
    EXPECT_EQ(Utf8(calendars.MakeInsertQuery_Category(5, &category)),
              "insert into CalendarCategories(calendar_id,category_name) values (5,'Kid''s')");
    CAttendee attendee(u"Ann");
    EXPECT_EQ(Utf8(calendars.MakeInsertQuery_Attendee(5, &attendee)),
              "insert into CalendarAttendees(calendar_id,attendee_name) values (5,'Ann')");
}

// ------------------------------------------------------------------ saving

// Fills an item of `kind` with every field its kind stores, non-Latin text
// and apostrophes included.
void Fill(CCalendar& item, BYTE kind, int n) {
    item.calendar_type = kind;
    item.description = CString(Q("説明 it's"));
    item.outlook_id = u"00000000AB'CD";
    item.obj_uid = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    item.created_time = COleDateTime(45000.25);
    item.modified_time = COleDateTime(45000.5);
    item.xmodified_time = COleDateTime(45000.75);
    if (kind == 3) {
        item.color = u"Green";
        return;
    }
    item.summary = CString(QStringLiteral("Встреча O'Neil %1").arg(n));
    item.start_time = COleDateTime(45100.4375);
    // A 30-minute alarm relative to the start time set just above.
    item.SetAlarmRunTime(30);
    if (kind == 2) {
        item.todo_end_time = COleDateTime(45101.75);
        item.priority = 3;
        item.status = 2;
        return;
    }
    item.location = CString(Q("Café l'Étoile"));
    item.end_time = COleDateTime(45100.5);
    item.allday = 1;
    item.set_holiday = true;
    item.item_class = 4;
    item.NewCategory(u"BIRTHDAY");
    item.NewCategory(CString(Q("Família")));
}

// Six patterns, one per item of the round trip, covering daily, weekly, both monthly forms and
// both yearly forms.
const std::function<void(CRecurrence&)> kStorablePatterns[] = {
    [](CRecurrence& r) {
        const COleDateTime end(45200.0);
        r.SetDaily(2, -1, &end);  // an end date is stored with count -1
    },
    [](CRecurrence& r) {
        const RecurrenceList days = List({1, 5});
        r.SetWeekly(2, 10, nullptr, &days);
    },
    [](CRecurrence& r) { r.SetMonthlyByPos(1, List({2}), List({2}), 6, nullptr); },
    [](CRecurrence& r) { r.SetMonthlyByDay(3, List({31}), 0, nullptr); },
    [](CRecurrence& r) { r.SetYearlyByMonth(1, List({2}), List({29}), 4, nullptr); },
    [](CRecurrence& r) {
        r.SetYearlyByDay_Outlook(2, List({11}), List({4}), List({4}), 0, nullptr);
    },
};

// Runs once for each kind 1, 2 and 3, taken from GetParam.
class CalendarRoundTrip : public CalendarStoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(CalendarRoundTrip, EveryStoredFieldComesBack) {
    const BYTE kind = static_cast<BYTE>(GetParam());
    CCalendars saved;
    for (int i = 0; i < 6; ++i) {
        CCalendar* item = saved.AddNew();
        Fill(*item, kind, i);
        // Item i gets pattern i for every kind. Only the schedule checks compare patterns after
        // the load.
        kStorablePatterns[i](item->recurrence);
    }
    // The save returns the number of items written and gives each item its new id, which the
    // lookup below relies on.
    ASSERT_EQ(saved.SaveToDB(6, false), 6);
    EXPECT_EQ(saved.m_pDBManager, nullptr);

    CCalendars loaded;
    ASSERT_EQ(loaded.OpenFromDB(6, kind, 0), 6);
    for (int i = 0; i < 6; ++i) {
        const CCalendar* source = saved[i];
        const CCalendar* back = loaded.GetById(source->id);
        ASSERT_NE(back, nullptr) << i;
        // Whole-item equality first, then field by field, so a failure names the field that
        // differs.
        EXPECT_TRUE(*back == *source) << i;
        EXPECT_EQ(back->calendar_type, kind);
        EXPECT_EQ(back->outlook_id, source->outlook_id);
        EXPECT_EQ(back->obj_uid, source->obj_uid);
        EXPECT_EQ(back->created_time.m_dt, source->created_time.m_dt);
        EXPECT_EQ(back->modified_time.m_dt, source->modified_time.m_dt);
        EXPECT_EQ(back->xmodified_time.m_dt, source->xmodified_time.m_dt);
        EXPECT_EQ(back->is_deleted, 0);
        if (kind == 3) {
            // The colour name "Green" comes back in capitals.
            EXPECT_EQ(Utf8(back->color), "GREEN");
            EXPECT_EQ(back->description, source->description);
            continue;
        }
        EXPECT_EQ(back->summary, source->summary);
        EXPECT_EQ(back->start_time.m_dt, source->start_time.m_dt);
        // A run-time alarm is stored with its moment and loads as a fixed-time alarm.
        EXPECT_EQ(back->GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
        // The reminders still compare equal although the source holds a relative alarm and the
        // loaded item a fixed-time one.
        EXPECT_TRUE(back->reminder == source->reminder);
        if (kind == 2) {
            EXPECT_EQ(back->todo_end_time.m_dt, source->todo_end_time.m_dt);
            EXPECT_EQ(back->priority, 3);
            continue;
        }
        EXPECT_EQ(back->end_time.m_dt, source->end_time.m_dt);
        EXPECT_EQ(back->location, source->location);
        EXPECT_TRUE(back->set_holiday);
        EXPECT_EQ(back->allday, 1);
        EXPECT_TRUE(back->recurrence == source->recurrence) << "pattern " << i;
        EXPECT_TRUE(source->recurrence == back->recurrence) << "pattern " << i;
        ASSERT_EQ(back->GetCategoryCount(), 2);
        // The second category has non-Latin letters, which must come back exactly.
        EXPECT_EQ(back->categories[1].name, source->categories[1].name);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CalendarRoundTrip, ::testing::Values(1, 2, 3));

TEST_F(CalendarStoreTest, AThousandItemsRoundTrip) {
    CCalendars saved;
    for (int i = 0; i < 1000; ++i) {
        CCalendar* item = saved.AddNew();
        item->calendar_type = static_cast<BYTE>(1 + i % 3);
        item->summary = CString(QStringLiteral("item %1").arg(i));
        item->description = CString(QStringLiteral("d'%1").arg(i));
    }
    ASSERT_EQ(saved.SaveToDB(2, false), 1000);
    long total = 0;
    for (unsigned long kind = 1; kind <= 3; ++kind) {
        CCalendars loaded;
        total += loaded.OpenFromDB(2, kind, 0);
        for (int i = 0; i < loaded.GetCount(); ++i) {
            const CCalendar* back = loaded[i];
            const CCalendar* source = saved.GetById(back->id);
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(back->description, source->description);
            EXPECT_EQ(back->calendar_type, source->calendar_type);
        }
    }
    EXPECT_EQ(total, 1000);
}

// The store file is removed first, so its absence afterwards shows the empty save never opened the
// store. The profile given to the save is not copied into m_nProfileId.
TEST_F(CalendarStoreTest, EmptyCollectionSavesNothing) {
    QFile::remove(StorePath());
    CCalendars calendars;
    calendars.m_nProfileId = 5;
    EXPECT_EQ(calendars.SaveToDB(8, true), 0);
    EXPECT_EQ(calendars.m_nProfileId, 5);
    EXPECT_FALSE(QFile::exists(StorePath()));
}

TEST_F(CalendarStoreTest, SkippedKindAndProgress) {
    RecordingWindow window;
    // The window receives progress as message 0x4321.
    CCalendars calendars(&window, 0x4321);
    for (BYTE kind : {1, 7, 2}) calendars.AddNew()->calendar_type = kind;
    // Kind 7 is skipped, so two rows are written and the skipped item keeps id -1. Progress is
    // posted after each stored item, with its index (0, then 2) as wParam and 0 as lParam.
    EXPECT_EQ(calendars.SaveToDB(3, false), 2);
    EXPECT_EQ(Count("Calendars"), 2);
    EXPECT_EQ(window.wParams, (std::vector<int>{0, 2}));
    EXPECT_EQ(window.messages, (std::vector<UINT>{0x4321, 0x4321}));
    EXPECT_EQ(window.lParams, (std::vector<long long>{0, 0}));
    EXPECT_EQ(calendars[1]->id, -1);

    // With message 0, no progress is posted at all.
    CCalendars silent(&window, 0);  // no message: nothing sent
    silent.AddNew()->calendar_type = 1;
    EXPECT_EQ(silent.SaveToDB(3, false), 1);
    EXPECT_EQ(window.wParams.size(), 2u);
}

// Appends `count` schedule entries, each with a start, an alarm and a category.
void AddAlarmedEntries(CCalendars& calendars, int count) {
    // Every entry starts at 45000.5 with a 5-minute relative alarm, so each save writes one alarm
    // row and one category row per item.
    for (int i = 0; i < count; ++i) {
        CCalendar* item = calendars.AddNew();
        item->calendar_type = 1;
        item->start_time = COleDateTime(45000.5);
        item->SetAlarmRunTime(5);
        item->NewCategory(u"Work");
    }
}

// A host that learns each new row id from the progress message and records its
// Outlook identifier at once: the save goes on with its own manager.
TEST_F(CalendarStoreTest, SetOutlookIdFromTheProgressHandler) {
    RecordingWindow window;
    CCalendars calendars(&window, 1);
    // The handler runs during the save, after item index is stored. It reads that item's new id
    // and writes "OL-<index>" through SetOutlookId while the save is still in progress.
    window.onMessage = [&](int index) {
        CString id;
        id.Format(u"OL-%d", index);
        calendars.SetOutlookId(calendars.GetAt(index)->id, id);
    };
    AddAlarmedEntries(calendars, 3);
    ASSERT_EQ(calendars.SaveToDB(2, false), 3);
    EXPECT_EQ(Count("CalendarAlarms"), 3);
    EXPECT_EQ(Count("CalendarCategories"), 3);
    // Each stored row carries the identifier set for its own index.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Scalar(QStringLiteral("select outlook_id from Calendars where calendar_id=%1")
                             .arg(calendars.GetAt(i)->id))
                      .toString(),
                  QStringLiteral("OL-%1").arg(i));
    }
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
}

// Other store operations of the same collection called from the progress
// handler run beside the save: the save keeps its manager and finishes.
TEST_F(CalendarStoreTest, StoreOperationsFromTheProgressHandler) {
    RecordingWindow window;
    CCalendars calendars(&window, 1);
    // For each stored item, the handler deletes the categories just written and trashes the item.
    // Both calls must return 1 while the save is in progress.
    window.onMessage = [&](int index) {
        EXPECT_EQ(calendars.DeleteFromDB_Category(calendars.GetAt(index)->id), 1);
        CStringArray ids;
        CString id;
        id.Format(u"%d", calendars.GetAt(index)->id);
        ids.Add(id);
        EXPECT_EQ(calendars.TrashFromDB(0, ids, 2), 1);
    };
    AddAlarmedEntries(calendars, 3);
    ASSERT_EQ(calendars.SaveToDB(2, false), 3);
    // All three rows end up trashed and without categories, so the handler ran after each item's
    // category rows were written. The alarm rows stay.
    EXPECT_EQ(Count("Calendars", "is_deleted=1"), 3);
    EXPECT_EQ(Count("CalendarAlarms"), 3);
    EXPECT_EQ(Count("CalendarCategories"), 0);
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
}

TEST_F(CalendarStoreTest, CancelFromTheProgressHandler) {
    const struct {
        int cancelAt;
        long long stored;
    } rows[] = {{0, 1}, {2, 3}};
    for (const auto& row : rows) {
        ASSERT_TRUE(Exec("DELETE FROM Calendars"));
        RecordingWindow window;
        // At makes the window call CancelSave when the progress message for that index arrives.
        window.At(row.cancelAt, &CCalendars::CancelSave);
        CCalendars calendars(&window, 1);
        for (int i = 0; i < 3; ++i) calendars.AddNew()->calendar_type = 1;
        EXPECT_EQ(calendars.SaveToDB(1, false), -2);
        EXPECT_EQ(Count("Calendars"), row.stored);
        EXPECT_EQ(calendars.m_pDBManager, nullptr);
    }
    // A cancel before the save has no effect.
    CCalendars::CancelSave();
    CCalendars calendars;
    calendars.AddNew()->calendar_type = 3;
    // Calling CancelSave again before SaveToDB still lets the save write its item and return 1.
    CCalendars::CancelSave();
    EXPECT_EQ(calendars.SaveToDB(1, false), 1);
}

TEST_F(CalendarStoreTest, SavedRowsFollowTheInsertRules) {
    CCalendars calendars;
    CCalendar* bare = calendars.AddNew();  // kind 0: saved as a schedule entry
    CCalendar* memo = calendars.AddNew();
    memo->calendar_type = 3;
    memo->color = u"Pink";
    CCalendar* ended = calendars.AddNew();
    ended->calendar_type = 1;
    ended->start_time = COleDateTime(45000.5);
    const COleDateTime end(45300.0);
    // A daily pattern with count 7 and an end date is stored with count -1 and the end in
    // recurrence_time, as checked below.
    ended->recurrence.SetDaily(1, 7, &end);
    ended->SetAlarmRunTime(10);
    // Turning the alarm off after setting a runtime means no alarm row is written for this item.
    ended->SetAlarmOff();
    // The empty category name is not written; only BIRTHDAY is.
    ended->NewCategory(u"");
    ended->NewCategory(u"BIRTHDAY");
    // Attendees are never written by the save (CalendarAttendees stays empty).
    ended->NewAttendee(u"Never saved");
    CCalendar* counted = calendars.AddNew();
    counted->calendar_type = 2;
    // Count 10 without an end is stored as count 10 with a null recurrence_time.
    counted->recurrence.SetDaily(1, 10, nullptr);
    counted->start_time = COleDateTime(45000.5);
    counted->SetAlarmRunTime(15);

    const double before = CurrentUtcTime().m_dt;
    ASSERT_EQ(calendars.SaveToDB(11, true), 4);
    const double after = CurrentUtcTime().m_dt;

    auto column = [&](int id, const char* name) {
        return Scalar(
            QStringLiteral("SELECT %1 FROM Calendars WHERE calendar_id=%2").arg(name).arg(id));
    };
    // The kind-0 item is stored as kind 1 under the save's profile 11. Start, location and
    // outlook_id are null, is_phone_data and is_deleted are 0, and class is 1.
    EXPECT_EQ(column(bare->id, "calendar_type").toInt(), 1);
    EXPECT_TRUE(column(bare->id, "start_time").isNull());
    EXPECT_TRUE(column(bare->id, "location").isNull());
    EXPECT_TRUE(column(bare->id, "outlook_id").isNull());
    EXPECT_EQ(column(bare->id, "profile_id").toInt(), 11);
    EXPECT_EQ(column(bare->id, "is_phone_data").toInt(), 0);
    EXPECT_EQ(column(bare->id, "is_deleted").toInt(), 0);
    EXPECT_EQ(column(bare->id, "class").toInt(), 1);
    // The created time is stamped with the current time during the save.
    const double created = column(bare->id, "created_time").toDouble();
    EXPECT_GE(created, before - 1e-8);
    EXPECT_LE(created, after + 1e-8);
    // Each row gets a generated 36-character obj_uid, different from the other rows', but the
    // item's own obj_uid stays empty.
    EXPECT_EQ(column(bare->id, "obj_uid").toString().size(), 36);
    EXPECT_TRUE(bare->obj_uid.IsEmpty());
    EXPECT_NE(column(bare->id, "obj_uid"), column(memo->id, "obj_uid"));

    // The colour name is stored as a number, and the memo keeps kind 3.
    EXPECT_EQ(column(memo->id, "color").toLongLong(), 0xFFD9DB);
    EXPECT_EQ(column(memo->id, "calendar_type").toInt(), 3);

    const auto recurrence = [&](int id) {
        return Query(
            QStringLiteral("SELECT recurrence_type, recurrence_count, recurrence_time, "
                           "recurrence_value FROM CalendarRecurrences WHERE calendar_id=%1")
                .arg(id));
    };
    const auto endedRows = recurrence(ended->id);
    ASSERT_EQ(endedRows.size(), 1);
    // Columns 1 and 2 of the select are recurrence_count and recurrence_time.
    EXPECT_EQ(endedRows[0][1].toInt(), -1);
    EXPECT_EQ(endedRows[0][2].toDouble(), 45300.0);
    const auto countedRows = recurrence(counted->id);
    ASSERT_EQ(countedRows.size(), 1);
    EXPECT_EQ(countedRows[0][1].toInt(), 10);
    EXPECT_TRUE(countedRows[0][2].isNull());
    EXPECT_EQ(Count("CalendarRecurrences"), 2);

    EXPECT_EQ(Count("CalendarAlarms", QStringLiteral("calendar_id=%1").arg(ended->id)), 0);
    const auto alarm = Query(QStringLiteral("SELECT runtime, alarm_date FROM CalendarAlarms WHERE "
                                            "calendar_id=%1")
                                 .arg(counted->id));
    ASSERT_EQ(alarm.size(), 1);
    EXPECT_EQ(alarm[0][0].toInt(), 15);
    // The alarm row keeps runtime 15 and the computed moment. 15/1440 of a day is 0.0104167, so
    // 45000.5 − 0.0104167 ≈ 45000.48958.
    EXPECT_NEAR(alarm[0][1].toDouble(), 45000.5 - 15.0 / 1440.0, 1e-8);

    EXPECT_EQ(Count("CalendarCategories"), 1);
    EXPECT_EQ(Count("CalendarAttendees"), 0);

    // One log row per item of a known kind, in the log of its kind.
    EXPECT_EQ(Count("OutlookCalendarLog"), 1);
    // Log rows go into the table of the item's kind, with pc_id set to the item's id and the
    // save's profile. The kind-0 item gets no log row even though it is stored as kind 1.
    EXPECT_EQ(Count("OutlookMemoLog", QStringLiteral("pc_id=%1 AND profile_id=11").arg(memo->id)),
              1);
    EXPECT_EQ(Count("OutlookTodoLog", QStringLiteral("pc_id=%1").arg(counted->id)), 1);
    EXPECT_EQ(Count("OutlookCalendarLog", QStringLiteral("pc_id=%1").arg(bare->id)), 0);

    // Saving again inserts every item again.
    ASSERT_EQ(calendars.SaveToDB(11, false), 4);
    EXPECT_EQ(Count("Calendars"), 8);
}

TEST_F(CalendarStoreTest, FailedSubTableInsertStopsTheSave) {
    ASSERT_TRUE(Exec("DROP TABLE CalendarCategories"));
    CCalendars calendars;
    for (int i = 0; i < 2; ++i) {
        CCalendar* item = calendars.AddNew();
        item->calendar_type = 1;
        item->NewCategory(u"x");
    }
    // The first item's id before the save, which must be back in place after the failed save.
    const int idBefore = calendars[0]->id;
    EXPECT_EQ(calendars.SaveToDB(1, false), -1);
    EXPECT_EQ(Count("Calendars"), 0);  // the failing item's main row was rolled back
    EXPECT_EQ(calendars[0]->id, idBefore);
    EXPECT_EQ(calendars[1]->id, -1);  // the second item was not attempted
    // The manager left in place is reused and owned by the collection.
    EXPECT_NE(calendars.m_pDBManager, nullptr);
}

TEST_F(CalendarStoreTest, SubTableSavesOnTheirOwnAndDuplicateAdd) {
    CCalendars calendars;
    CCalendar item;
    item.NewAttendee(u"Ann");
    item.NewAttendee(u"");
    item.NewAttendee(u"Bob");
    // Three attendees with one empty name: the save writes only the two non-empty names and
    // returns 1.
    EXPECT_EQ(calendars.SaveToDB_Attendee(40, &item), 1);
    EXPECT_EQ(Count("CalendarAttendees", "calendar_id=40"), 2);
    // Saving the recurrence of an item with no pattern writes nothing and still returns 1.
    EXPECT_EQ(calendars.SaveToDB_Recurrence(40, &item), 1);  // no pattern: nothing to write
    EXPECT_EQ(Count("CalendarRecurrences"), 0);

    std::vector<std::string> shown;
    // The handler collects message-box texts instead of showing them. The previous handler is put
    // back right after.
    auto old = AfxSetMessageBoxHandler([&](const CString& text, UINT) {
        shown.push_back(Utf8(text));
        return IDOK;
    });
    CCalendars holder;
    CCalendar* record = holder.AddNew();
    // Adding an item the collection already holds shows one message, returns -1, and neither adds
    // a second entry nor takes another reference.
    EXPECT_EQ(holder.Add(record), -1);
    EXPECT_EQ(holder.GetCount(), 1);
    EXPECT_EQ(record->m_dwRef, 1);
    AfxSetMessageBoxHandler(old);
    EXPECT_EQ(shown, std::vector<std::string>{"Same calendar object is already exist."});

    auto* shared = new CCalendar();
    // A new item is added at index 1, and the collection takes its own reference (count 2). The
    // test drops its reference, so the collection holds the last one.
    EXPECT_EQ(holder.Add(shared), 1);
    EXPECT_EQ(shared->m_dwRef, 2);
    shared->InternalRelease();
}

// ------------------------------------------------------ trash and delete

TEST_F(CalendarStoreTest, TrashAndDeleteById) {
    for (int id = 1; id <= 8; ++id) {
        // Eight schedule rows with outlook_id 'OL'; row 7 belongs to profile 2, the others to
        // profile 1.
        Row(id, id == 7 ? 2 : 1, 1, "outlook_id", "'OL'");
    }
    CCalendars calendars;
    CStringArray ids;
    ids.Add(u"5");
    ids.Add(u"7");
    // The last argument is the profile. The call returns 1 and empties the id list. Row 5 is
    // trashed and its outlook_id cleared, while row 7 of profile 2 is left as it was.
    EXPECT_EQ(calendars.TrashFromDB(0, ids, 1), 1);
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_EQ(Count("Calendars", "is_deleted=1"), 1);
    EXPECT_EQ(Scalar("SELECT outlook_id FROM Calendars WHERE calendar_id=5").toString(), "");
    EXPECT_EQ(Scalar("SELECT is_deleted FROM Calendars WHERE calendar_id=7").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT outlook_id FROM Calendars WHERE calendar_id=7").toString(), "OL");

    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id, runtime) VALUES (6, 1)"));
    ids.Add(u"6");
    ids.Add(u"7");
    // Delete removes row 6's main row only; its alarm row stays. Row 7 survives because it belongs
    // to profile 2.
    EXPECT_EQ(calendars.DeleteFromDB(0, ids, 1), 1);
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_EQ(Count("Calendars", "calendar_id=6"), 0);
    EXPECT_EQ(Count("Calendars", "calendar_id=7"), 1);
    EXPECT_EQ(Count("CalendarAlarms"), 1);  // only the main rows go
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
}

TEST_F(CalendarStoreTest, HostileIdsChangeNothing) {
    for (int id = 1; id <= 3; ++id) Row(id, 1, 1);
    // Ids that are not plain numbers, including ones with spaces, brackets, hex notation or extra
    // SQL text. Each call must still return 1 and empty the list, while no row changes.
    const char* hostile[] = {"1 OR 1=1", "1; DROP TABLE Calendars", "abc", "", "2)", "0x1", " 1"};
    for (const char* text : hostile) {
        CCalendars calendars;
        CStringArray ids;
        ids.Add(text);
        EXPECT_EQ(calendars.TrashFromDB(0, ids, 1), 1) << text;
        EXPECT_EQ(ids.GetSize(), 0);
        ids.Add(text);
        EXPECT_EQ(calendars.DeleteFromDB(0, ids, 1), 1) << text;
        EXPECT_EQ(ids.GetSize(), 0);
    }
    EXPECT_EQ(Count("Calendars"), 3);
    EXPECT_EQ(Count("Calendars", "is_deleted=1"), 0);

    // A good id next to hostile ones is still handled.
    CCalendars calendars;
    CStringArray ids;
    // A good id after an unusable one in the same list is still deleted.
    ids.Add(u"2 OR 1=1");
    ids.Add(u"2");
    calendars.DeleteFromDB(0, ids, 1);
    EXPECT_EQ(Count("Calendars"), 2);
    EXPECT_EQ(Count("Calendars", "calendar_id=2"), 0);
}

TEST_F(CalendarStoreTest, EmptyIdListsDoNotOpenTheStore) {
    // Removing the file first shows that calls with empty id lists return 1 without creating the
    // store.
    QFile::remove(StorePath());
    CCalendars calendars;
    CStringArray ids;
    EXPECT_EQ(calendars.TrashFromDB(0, ids, 1), 1);
    EXPECT_EQ(calendars.DeleteFromDB(0, ids, 1), 1);
    EXPECT_FALSE(QFile::exists(StorePath()));
}

TEST_F(CalendarStoreTest, DeleteCollectionRemovesExactlyItsProfilesRows) {
    Row(1, 1, 1);  // schedule of profile 1
    Row(2, 1, 2);  // todo of profile 1
    Row(3, 2, 1);  // schedule of profile 2, held by the collection too
    // Each of ids 1 to 3 gets one alarm, recurrence and category row. These rows show which
    // details the collection delete removes.
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO CalendarAlarms (calendar_id, runtime) "
                                        "VALUES (%1, 5)")
                             .arg(id)));
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO CalendarRecurrences (calendar_id, "
                                        "recurrence_type) VALUES (%1, 1)")
                             .arg(id)));
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO CalendarCategories (calendar_id, "
                                        "category_name) VALUES (%1, 'c')")
                             .arg(id)));
    }
    CCalendars calendars;
    ASSERT_EQ(calendars.OpenFromDB(1, 1, 1), 1);
    ASSERT_EQ(calendars.OpenFromDB(1, 2, 1), 1);
    ASSERT_EQ(calendars.OpenFromDB(2, 1, 1), 1);
    CCalendar* gone = calendars.AddNew();  // a schedule entry with no row in the store
    gone->calendar_type = 1;
    gone->id = 4;
    // An alarm row for item 4, which has no main row in the store.
    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id, runtime) VALUES (4, 5)"));

    EXPECT_EQ(calendars.DeleteFromDB(1), 1);
    EXPECT_EQ(calendars.GetCount(), 4);  // the items stay in the collection
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
    EXPECT_EQ(Count("Calendars", "calendar_id IN (1, 2)"), 0);
    EXPECT_EQ(Count("Calendars", "calendar_id=3"), 1);
    EXPECT_EQ(Count("CalendarAlarms", "calendar_id IN (1, 4)"), 0);
    EXPECT_EQ(Count("CalendarRecurrences", "calendar_id=1"), 0);
    EXPECT_EQ(Count("CalendarAlarms", "calendar_id=2"), 1);  // a todo keeps its alarm
    EXPECT_EQ(Count("CalendarAlarms", "calendar_id=3"), 1);  // another profile keeps its details
    EXPECT_EQ(Count("CalendarRecurrences", "calendar_id=3"), 1);
    EXPECT_EQ(Count("CalendarCategories"), 3);
}

TEST_F(CalendarStoreTest, SubTableDeletes) {
    ASSERT_TRUE(Exec("INSERT INTO CalendarAlarms (calendar_id) VALUES (7), (8)"));
    ASSERT_TRUE(Exec("INSERT INTO CalendarRecurrences (calendar_id) VALUES (7), (8)"));
    ASSERT_TRUE(Exec("INSERT INTO CalendarCategories (calendar_id) VALUES (7), (8)"));
    ASSERT_TRUE(Exec("INSERT INTO CalendarAttendees (calendar_id) VALUES (7), (8)"));
    CCalendars calendars;
    EXPECT_EQ(calendars.DeleteFromDB_Alarm(7), 1);
    EXPECT_EQ(calendars.DeleteFromDB_Recurrence(7), 1);
    EXPECT_EQ(calendars.DeleteFromDB_Category(7), 1);
    EXPECT_EQ(calendars.DeleteFromDB_Attendee(7), 1);
    EXPECT_EQ(calendars.DeleteFromDB_Alarm(99), 1);  // no rows: still a success
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
    for (const char* table :
         {"CalendarAlarms", "CalendarRecurrences", "CalendarCategories", "CalendarAttendees"}) {
        EXPECT_EQ(Count(table, "calendar_id=7"), 0) << table;
        EXPECT_EQ(Count(table, "calendar_id=8"), 1) << table;
    }
    ASSERT_TRUE(Exec("DROP TABLE CalendarAttendees"));
    EXPECT_EQ(calendars.DeleteFromDB_Attendee(8), 0);
    EXPECT_NE(calendars.m_pDBManager, nullptr);  // left in place after a failure
}

// ------------------------------------------------- Outlook identifiers

TEST_F(CalendarStoreTest, OutlookLogsAndIdentifiersAreStoredExactly) {
    Row(1, 3, 1, "outlook_id", "'keep'");
    Row(2, 3, 1, "outlook_id", "'old'");
    CCalendars calendars;
    // Arguments are pc_id, the identifier text and the profile. The row must match all three
    // exactly.
    EXPECT_EQ(calendars.WriteOutlookTodoLog(12, u"abc", 1), 1);
    EXPECT_EQ(Count("OutlookTodoLog", "pc_id=12 AND outlook_id='abc' AND profile_id=1"), 1);

    // Text with quotes, a semicolon, a second statement and a comment marker. It must be stored
    // character for character, with no other effect on the store.
    const char* hostile = "x', 9); DELETE FROM Calendars; --'";
    const struct {
        const char* table;
        int (CCalendars::*write)(int, CString, int);
    } logs[] = {{"OutlookCalendarLog", &CCalendars::WriteOutlookCalendarLog},
                {"OutlookTodoLog", &CCalendars::WriteOutlookTodoLog},
                {"OutlookMemoLog", &CCalendars::WriteOutlookMemoLog}};
    for (const auto& log : logs) {
        // Each log writer returns 1, stores the text exactly and adds exactly one row for pc_id 5.
        EXPECT_EQ((calendars.*log.write)(5, hostile, 3), 1) << log.table;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT outlook_id FROM %1 WHERE pc_id=5").arg(log.table))
                      .toString(),
                  Q(hostile));
        EXPECT_EQ(Count(log.table, "pc_id=5"), 1);
    }
    delete calendars.m_pDBManager;  // log writers leave the manager for the save pass
    calendars.m_pDBManager = nullptr;

    calendars.m_nProfileId = 3;
    // SetOutlookId picks the row by id and m_nProfileId, stores the text exactly and releases its
    // manager. Row 1 and the row count stay unchanged.
    calendars.SetOutlookId(2, hostile);
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
    EXPECT_EQ(Scalar("SELECT outlook_id FROM Calendars WHERE calendar_id=2").toString(),
              Q(hostile));
    EXPECT_EQ(Scalar("SELECT outlook_id FROM Calendars WHERE calendar_id=1").toString(), "keep");
    EXPECT_EQ(Count("Calendars"), 2);

    calendars.m_nProfileId = 4;  // another profile's row is not touched
    calendars.SetOutlookId(1, u"new");
    EXPECT_EQ(Scalar("SELECT outlook_id FROM Calendars WHERE calendar_id=1").toString(), "keep");
}

// ------------------------------------------------------------ legacy import

class CalendarLegacyImport : public CalendarStoreTest {
protected:
    // The old-format file is written beside the store under the app data folder.
    QString LegacyPath() const { return AppDataDir() + QStringLiteral("/legacy.db"); }
    void WriteLegacy() {
        WriteStoreFile(
            LegacyPath(),
            {"CREATE TABLE Calendars (calendar_id INTEGER PRIMARY KEY, calendar_type INTEGER, "
             "summary TEXT, description TEXT, location TEXT, start_time REAL, end_time REAL, "
             "allday INTEGER, set_holiday INTEGER, class INTEGER, priority INTEGER, status "
             "INTEGER, color INTEGER, created_time REAL, modified_time REAL, outlook_id TEXT, "
             "obj_uid TEXT, is_deleted INTEGER DEFAULT 0, xmodified_time INTEGER, profile_id "
             "INTEGER)",
             "CREATE TABLE CalendarAlarms (alram_id INTEGER PRIMARY KEY, calendar_id INTEGER, "
             "runtime INTEGER, alarm_date REAL)",
             "CREATE TABLE CalendarRecurrences (recurrence_id INTEGER PRIMARY KEY, calendar_id "
             "INTEGER, recurrence_type INTEGER, recurrence_count INTEGER, recurrence_time "
             "INTEGER, recurrence_value INTEGER)",
             "CREATE TABLE CalendarCategories (category_id INTEGER PRIMARY KEY, calendar_id "
             "INTEGER, category_name TEXT)",
             "INSERT INTO Calendars (calendar_id, calendar_type, summary, start_time, profile_id, "
             "is_deleted, set_holiday) VALUES (21, 1, 'Old ''one''', 44000.5, 7, 0, 1), "
             "(22, 1, 'two', 44001.5, 7, 0, 0), (23, 1, 'trashed', 44002.5, 7, 1, 0), "
             "(24, 2, 'todo', 44003.5, 7, 0, 0), (25, 1, 'other', 44004.5, 8, 0, 0)",
             "INSERT INTO CalendarAlarms (calendar_id, runtime, alarm_date) VALUES (21, 5, "
             "44000.25)",
             "INSERT INTO CalendarRecurrences (calendar_id, recurrence_type, recurrence_count, "
             "recurrence_value) VALUES (21, 2, 3, 546)",
             "INSERT INTO CalendarCategories (calendar_id, category_name) VALUES (21, "
             "'BIRTHDAY')"});
    }
};

TEST_F(CalendarLegacyImport, RefusesOtherKindsWithoutOpeningTheFile) {
    // Only kind 1 can be imported. Every other kind returns -1 before the file is touched, yet
    // m_nProfileId is still set to the requested profile.
    for (unsigned long kind : {0ul, 2ul, 3ul, 4ul}) {
        CCalendars calendars;
        EXPECT_EQ(calendars.OpenFromLegacyDB(7, kind, 1, LegacyPath()), -1) << kind;
        EXPECT_EQ(calendars.m_nProfileId, 7);
        EXPECT_EQ(calendars.m_pDBManager, nullptr);
        EXPECT_EQ(calendars.GetCount(), 0);
    }
    EXPECT_FALSE(QFile::exists(LegacyPath()));
}

TEST_F(CalendarLegacyImport, ImportsScheduleEntriesWithTheirDetails) {
    WriteLegacy();
    const struct {
        int includeDeleted;
        long expected;
    } rows[] = {{0, 2}, {1, 3}};
    for (const auto& row : rows) {
        CCalendars calendars;
        // Profile 7 gives its two live schedules, or three when trash is included. Each import
        // releases its manager.
        EXPECT_EQ(calendars.OpenFromLegacyDB(7, 1, row.includeDeleted, LegacyPath()), row.expected);
        EXPECT_EQ(calendars.GetCount(), row.expected);
        EXPECT_EQ(calendars.m_pDBManager, nullptr);
    }

    CCalendars calendars;
    ASSERT_EQ(calendars.OpenFromLegacyDB(7, 1, 0, LegacyPath()), 2);
    CCalendar* first = calendars.GetById(21);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Utf8(first->summary), "Old 'one'");
    EXPECT_TRUE(first->set_holiday);
    // The old alarm row has an alarm_date, so it loads as a fixed-time alarm at exactly that
    // moment.
    EXPECT_EQ(first->GetAlarmType(), KESTREL_IDS::ALARM_DATETIME);
    COleDateTime when;
    ASSERT_TRUE(first->GetAlarmDateTime(when));
    EXPECT_EQ(when.m_dt, 44000.25);
    ASSERT_NE(first->recurrence.GetRecurrenceData(), nullptr);
    EXPECT_EQ(first->recurrence.GetRecurrenceData()->type, 2);
    // The BIRTHDAY category row shows up in the category bits GetCategories returns.
    EXPECT_EQ(first->GetCategories(), 0x20000ul);

    // The next save writes into the current store, with new ids.
    ASSERT_EQ(calendars.SaveToDB(1, false), 2);
    // The imported items are written under profile 1 of the current store with their alarm,
    // recurrence and category rows.
    EXPECT_EQ(Count("Calendars", "profile_id=1"), 2);
    EXPECT_EQ(Count("CalendarAlarms"), 1);
    EXPECT_EQ(Count("CalendarRecurrences"), 1);
    EXPECT_EQ(Count("CalendarCategories", "category_name='BIRTHDAY'"), 1);
}

TEST_F(CalendarLegacyImport, MissingFileGivesNothing) {
    CCalendars calendars;
    // A missing file gives 0 rather than -1. The file is not created, and no manager is left
    // behind.
    EXPECT_EQ(calendars.OpenFromLegacyDB(7, 1, 0, LegacyPath()), 0);
    EXPECT_FALSE(QFile::exists(LegacyPath()));
    EXPECT_EQ(calendars.m_pDBManager, nullptr);
}

}  // namespace
