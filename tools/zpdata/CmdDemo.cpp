// demo: fills a profile with a realistic sample through the library's save
// passes, then shows what the profile holds. A profile that already holds
// records is only shown, so running the demo again changes nothing.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Progress.h"

namespace zpdata {

namespace {

// Telephone, e-mail and address type codes as the phone uses them.
constexpr unsigned long kMobile = 2, kHome = 1, kWork = 4;

struct Person {
    const char16_t* given;
    const char16_t* family;
    const char16_t* nickname;
    const char16_t* city;
    const char16_t* country;
    const char16_t* company;
    const char16_t* group;
};

// Names in several scripts; an apostrophe in one of them.
const Person kPeople[] = {
    {u"Siobhán", u"O'Brien", u"Shiv", u"Dublin", u"Ireland", u"Norvane Ltd", u"Work"},
    {u"Иван", u"Петров", u"Ваня", u"Москва", u"Россия", u"Квант", u"Friends"},
    {u"小明", u"王", u"明明", u"北京", u"中国", u"长城科技", u"Family"},
    {u"Ελένη", u"Παπαδοπούλου", u"Λένα", u"Αθήνα", u"Ελλάδα", u"Ακρόπολις ΑΕ", u"Friends"},
    {u"ゆき", u"山田", u"ユキ", u"東京", u"日本", u"桜商事", u"Work"},
    {u"فاطمة", u"الزهراء", u"فاطم", u"القاهرة", u"مصر", u"النيل", u"Family"},
    {u"Zoë", u"Müller-Lüdenscheidt", u"Zo", u"Köln", u"Deutschland", u"Rheinwerk", u"Work"},
    {u"Ngozi", u"Okafor", u"Ngo", u"Lagos", u"Nigeria", u"Eko Tech", u"Friends"},
    {u"Raj", u"Patel", u"RJ", u"मुंबई", u"India", u"Quillbox", u"Work"},
    {u"José", u"Ñúñez", u"Pepe", u"Sevilla", u"España", u"Giralda SA", u"Family"},
};
constexpr int kPeopleCount = static_cast<int>(sizeof kPeople / sizeof kPeople[0]);

void FillContact(CContact& c, int index, const COleDateTime& now) {
    const Person& p = kPeople[index % kPeopleCount];
    const int round = index / kPeopleCount;
    CString given(p.given);
    if (round > 0)
        given.AppendFormat(u" %d", round + 1);
    c.name.given = given;
    c.name.family = p.family;
    if (index % 3 == 0)
        c.name.prefix = u"Dr.";
    c.phonetic_name.given = given;
    c.org_title = index % 2 ? u"Engineer" : u"Manager";
    c.favorite = index % 4 == 0 ? 1 : 0;
    CString mobile, home;
    mobile.Format(u"+49 151 %07d", 1000000 + index);
    home.Format(u"030 %06d", 200000 + index);
    c.NewTelephone(mobile, kMobile, false, -1);
    c.NewTelephone(home, kHome, index % 5 == 0, -1);
    CString mail;
    mail.Format(u"contact%d@example.org", index + 1);
    c.NewEmail(mail, kHome, -1);
    if (index % 2 == 0)
        c.NewEmail(CString(u"work.") + mail, kWork, -1);
    c.NewURL(u"https://example.org/~demo", 0, -1);
    c.NewAddress(nullptr, nullptr, u"1 Main Street", p.city, nullptr, u"10115", p.country, kHome,
                 -1);
    c.NewNickname(p.nickname);
    c.NewMessenger(mail, 1);
    c.NewOrganization(p.company, c.org_title, u"Research", 0);
    c.NewContactEvent(
        COleDateTimeNull(COleDateTime(1970 + index % 40, 1 + index % 12, 1 + index % 28, 0, 0, 0)),
        1);
    c.NewComment(u"Met at the 2025 conference; likes \"tea\" and semicolons;");
    c.NewGroup(p.group);
    c.created_time = now;
    c.modified_time = now;
}

CCalendar* NewItem(CCalendars& items, BYTE kind, const char16_t* summary,
                   const COleDateTime& start) {
    CCalendar* item = items.AddNew();
    item->calendar_type = kind;
    item->summary = summary;
    item->start_time = start;
    item->end_time = start + COleDateTimeSpan(0, 1, 0, 0);
    return item;
}

void FillCalendar(CCalendars& items, const COleDateTime& today) {
    auto at = [&](int days, int hour) { return today + COleDateTimeSpan(days, hour, 0, 0); };
    const COleDateTime until = today + COleDateTimeSpan(365, 0, 0, 0);
    RecurrenceList days, positions, months, weekdays;

    CCalendar* daily = NewItem(items, 1, u"Stand-up", at(1, 9));
    daily->location = u"Room 4";
    daily->recurrence.SetDaily(1, 0, &until);
    daily->SetAlarmRunTime(10);

    weekdays.Add(1);
    weekdays.Add(3);
    CCalendar* weekly = NewItem(items, 1, u"Squash with Иван", at(2, 18));
    weekly->recurrence.SetWeekly(1, 20, nullptr, &weekdays);
    weekly->SetAlarmRunTime(30);
    weekly->NewCategory(u"Sport");

    positions.Add(2);
    RecurrenceList tuesday;
    tuesday.Add(2);
    CCalendar* byPos = NewItem(items, 1, u"Team lunch (2nd Tuesday)", at(3, 12));
    byPos->recurrence.SetMonthlyByPos(1, positions, tuesday, 0, &until);
    byPos->NewCategory(u"Appointment");

    days.Add(15);
    CCalendar* byDay = NewItem(items, 1, u"Pay the rent", at(4, 8));
    byDay->recurrence.SetMonthlyByDay(1, days, 12, nullptr);
    byDay->SetAlarmDateTime(at(4, 7));

    months.Add(3);
    RecurrenceList day21;
    day21.Add(21);
    CCalendar* byMonth = NewItem(items, 1, u"Zoë's birthday", at(5, 0));
    byMonth->allday = 1;
    byMonth->recurrence.SetYearlyByMonth(1, months, day21, 0, nullptr);
    byMonth->NewCategory(u"Birthday");

    RecurrenceList november, fourth, thursday;
    november.Add(11);
    fourth.Add(4);
    thursday.Add(4);
    CCalendar* byYearDay = NewItem(items, 1, u"Thanksgiving", at(6, 0));
    byYearDay->set_holiday = true;
    byYearDay->recurrence.SetYearlyByDay_Outlook(1, november, fourth, thursday, 0, nullptr);
    byYearDay->NewCategory(u"Anniversary");

    CCalendar* once = NewItem(items, 1, u"会议 with 王小明", at(7, 15));
    once->description = u"Quarterly review; bring the 'numbers'";
    once->SetAlarmRunTime(15);

    const std::pair<const char16_t*, int> todos[] = {
        {u"File the tax return", 1}, {u"Buy milk", 2}, {u"Read \"War and Peace\"", 3}};
    int n = 0;
    for (const auto& [summary, priority] : todos) {
        CCalendar* todo = NewItem(items, 2, summary, at(n, 10));
        todo->todo_end_time = at(n + 3, 18);
        todo->priority = priority;
        todo->SetAlarmRunTime(60);
        ++n;
    }
    for (const char16_t* colour : {u"YELLOW", u"RED", u"BLUE", u"ORANGE", u"GREEN", u"PINK"}) {
        CCalendar* memo = items.AddNew();
        memo->calendar_type = 3;
        memo->color = colour;
        memo->description = CString(u"A note in ") + CString(colour).MakeLower();
    }
}

void FillMessages(CMessages& texts, CMsgEmails& mails, const COleDateTime& now) {
    const char16_t* bodies[] = {u"Running late, 10 min", u"Встречаемся в 7?", u"明天见 😀",
                                u"Don't forget the keys; they're on the table"};
    int i = 0;
    for (const char16_t* body : bodies) {
        CMessage* m = texts.AddNew();
        m->message_type = 1;
        m->message_box = i % 2;
        m->message_time = now - COleDateTimeSpan(i, 2, 0, 0);
        m->message_content = body;
        CString number;
        number.Format(u"+49 151 %07d", 1000000 + i);
        m->NewNumber(number, kMobile);
        ++i;
    }
    const std::pair<const char16_t*, const char16_t*> mailsToSend[] = {
        {u"Agenda for Monday", u"Hi all,\nplease find the agenda below."},
        {u"Фотографии", u"Привет! Вот фотографии с выходных."}};
    for (const auto& [title, body] : mailsToSend) {
        CMsgEmail* m = mails.AddNew();
        m->message_type = 4;
        m->message_box = 1;
        m->message_time = now - COleDateTimeSpan(1, 0, 0, 0);
        m->message_title = title;
        m->message_content = body;
        m->NewEmailAddress(u"contact1@example.org", 0);
        m->NewEmailAddress(u"contact2@example.org", 1);
    }
}

bool ProfileHoldsRecords(int profile) {
    CContacts contacts;
    CMessages texts;
    CCalendars items;
    return contacts.OpenFromDB(profile, 1) > 0 || texts.OpenFromDB(profile) > 0 ||
           items.OpenFromDB(profile, 1, 1) > 0;
}

}  // namespace

int Demo(const QStringList& args) {
    CommandLine cli("demo",
                    "Fills an empty profile of the default store with a realistic sample (contacts "
                    "with every kind of entry, groups, schedule entries with each kind of "
                    "recurrence and alarms, to-dos, memos, text and e-mail messages), then shows "
                    "what the profile holds. A profile that already holds records is only shown.");
    cli.AddOption(QCommandLineOption("profile", "The profile to fill (default 1).", "N", "1"));
    cli.AddOption(QCommandLineOption("contacts", "How many contacts (default 12).", "COUNT", "12"));
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const int count = CommandLine::Number(cli.Value("contacts"), "--contacts", 0);
    RequireStore();

    if (ProfileHoldsRecords(profile)) {
        PrintErr(QStringLiteral("profile %1 already holds records: showing them\n").arg(profile));
    } else {
        const COleDateTime now = CurrentUtcTime();
        const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        CContacts contacts;
        for (int i = 0; i < count; ++i) {
            CContact* contact = contacts.AddNew();
            FillContact(*contact, i, now);
            contact->outlook_id.Format(u"0000000012AB%08X", i);
        }
        if (count > 0) {
            SaveWithProgress(contacts, "contacts",
                             [&] { return contacts.SaveToDB(profile, 0, true); });
            if (contacts.MakeGroupPairs(profile) < 0)
                throw Failure("storing the group memberships failed");
        }
        CCalendars items;
        FillCalendar(items, today);
        SaveWithProgress(items, "calendar", [&] { return items.SaveToDB(profile, true); });
        CMessages texts;
        CMsgEmails mails;
        FillMessages(texts, mails, now);
        if (texts.SaveToDB(profile) < 0 || mails.SaveToDB(profile) < 0)
            throw Failure("saving the messages failed");
    }

    const QString p = QString::number(profile);
    PrintOut(QStringLiteral("== contacts of profile %1\n").arg(p));
    Contacts({"--profile", p});
    PrintOut(QStringLiteral("\n== groups\n"));
    Groups({"--profile", p});
    for (const char* kind : {"schedule", "todo", "memo"}) {
        PrintOut(QStringLiteral("\n== calendar: %1\n").arg(QLatin1String(kind)));
        Calendar({"--profile", p, "--kind", kind});
    }
    PrintOut(QStringLiteral("\n== text messages\n"));
    Messages({"--profile", p});
    PrintOut(QStringLiteral("\n== e-mail messages\n"));
    Messages({"--profile", p, "--email"});
    PrintOut(QStringLiteral("\n== Outlook contact log\n"));
    OutlookLog({"OutlookContactLog", "--profile", p});
    return kOk;
}

}  // namespace zpdata
