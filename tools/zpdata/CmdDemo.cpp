// demo: fills a profile with a realistic sample through the library's save
// passes, then shows what the profile holds.
//
// The sample is the same every time, so each of its records is known by a key
// (a contact by its names, a group by its name, a calendar item by its kind
// and summary, a text by its content, an e-mail by its title). The demo adds
// the sample records whose key the profile lacks: an empty profile gets the
// whole sample, a demo interrupted by Ctrl-C is completed by running it again,
// and a complete one is left as it is. A profile that holds any record the
// sample does not have is the user's own and is only shown.
//
// The look at the profile and the fill run under the store's lock file, so two
// demos started at once fill the profile once.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <ZPDataMgr.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "Cli.h"
#include "Codes.h"
#include "Commands.h"
#include "Output.h"
#include "Progress.h"
#include "StoreLock.h"

namespace zpdata {

namespace {

struct Person {
    const char16_t* given;
    const char16_t* family;
    const char16_t* nickname;
    const char16_t* city;
    const char16_t* country;
    const char16_t* company;
    const char16_t* group;
    int birthYear, birthMonth, birthDay;
};

// Names in several scripts; an apostrophe in one of them. Zoë's and 小明's
// birthdays are also schedule entries of the sample.
const Person kPeople[] = {
    {u"Siobhán", u"O'Brien", u"Shiv", u"Dublin", u"Ireland", u"Norvane Ltd", u"Work", 1985, 7, 14},
    {u"Иван", u"Петров", u"Ваня", u"Москва", u"Россия", u"Квант", u"Friends", 1979, 11, 2},
    {u"小明", u"王", u"明明", u"北京", u"中国", u"长城科技", u"Family", 1992, 2, 29},
    {u"Ελένη", u"Παπαδοπούλου", u"Λένα", u"Αθήνα", u"Ελλάδα", u"Ακρόπολις ΑΕ", u"Friends", 1988, 8,
     15},
    {u"ゆき", u"山田", u"ユキ", u"東京", u"日本", u"桜商事", u"Work", 1995, 4, 3},
    {u"فاطمة", u"الزهراء", u"فاطم", u"القاهرة", u"مصر", u"النيل", u"Family", 1990, 9, 27},
    {u"Zoë", u"Müller-Lüdenscheidt", u"Zo", u"Köln", u"Deutschland", u"Rheinwerk", u"Work", 1987, 3,
     21},
    {u"Ngozi", u"Okafor", u"Ngo", u"Lagos", u"Nigeria", u"Eko Tech", u"Friends", 1983, 10, 1},
    {u"Raj", u"Patel", u"RJ", u"मुंबई", u"India", u"Quillbox", u"Work", 1981, 1, 26},
    {u"José", u"Ñúñez", u"Pepe", u"Sevilla", u"España", u"Giralda SA", u"Family", 1976, 6, 24},
};
constexpr int kPeopleCount = static_cast<int>(sizeof kPeople / sizeof kPeople[0]);
const Person& PersonOf(int index) {
    return kPeople[index % kPeopleCount];
}
const Person& kZoe = kPeople[6];
const Person& kXiaoming = kPeople[2];

// ---------------------------------------------------------------- keys

QString ContactKey(const CString& given, const CString& family) {
    return Text(given) + QChar(0x1F) + Text(family);
}
QString ContactKeyOf(const CContact& c) {
    return ContactKey(c.name.given, c.name.family);
}
QString CalendarKey(const CCalendar& item) {
    return QString::number(item.calendar_type) + QChar(0x1F) +
           Text(item.calendar_type == calendar_kind::kMemo ? item.description : item.summary);
}
QString TextKey(const CMessage& message) {
    return Text(message.message_content);
}
QString MailKey(const CMsgEmail& message) {
    return Text(message.message_title);
}

// The given name of the index-th sample contact: past the first round of
// people a round number follows ("Siobhán 2").
CString GivenName(int index) {
    CString given(PersonOf(index).given);
    const int round = index / kPeopleCount;
    if (round > 0)
        given.AppendFormat(u" %d", round + 1);
    return given;
}
QString SampleContactKey(int index) {
    return ContactKey(GivenName(index), PersonOf(index).family);
}

// ---------------------------------------------------------------- contacts

void FillContact(CContact& c, int index, const COleDateTime& now) {
    const Person& p = PersonOf(index);
    const int round = index / kPeopleCount;
    c.name.given = GivenName(index);
    c.name.family = p.family;
    if (index % 3 == 0)
        c.name.prefix = u"Dr.";
    c.phonetic_name.given = c.name.given;
    c.org_title = index % 2 ? u"Engineer" : u"Manager";
    c.favorite = index % 4 == 0 ? 1 : 0;
    CString mobile, home;
    mobile.Format(u"+49 151 %07d", 1000000 + index);
    home.Format(u"030 %06d", 200000 + index);
    c.NewTelephone(mobile, telephone_type::kMobile, false, -1);
    c.NewTelephone(home, telephone_type::kHome, index % 5 == 0, -1);
    CString mail;
    mail.Format(u"contact%d@example.org", index + 1);
    c.NewEmail(mail, telephone_type::kHome, -1);
    if (index % 2 == 0)
        c.NewEmail(CString(u"work.") + mail, telephone_type::kWork, -1);
    c.NewURL(u"https://example.org/~demo", 0, -1);
    c.NewAddress(nullptr, nullptr, u"1 Main Street", p.city, nullptr, u"10115", p.country,
                 telephone_type::kHome, -1);
    c.NewNickname(p.nickname);
    c.NewMessenger(mail, 1);
    c.NewOrganization(p.company, c.org_title, u"Research", 0);
    // Later rounds are born four years apart, so 29 February stays a real date.
    c.NewContactEvent(
        COleDateTimeNull(COleDateTime(p.birthYear + 4 * round, p.birthMonth, p.birthDay, 0, 0, 0)),
        CContactEvent::kBirthday);
    c.NewComment(u"Met at the 2025 conference; likes \"tea\" and semicolons;");
    c.NewGroup(p.group);
    c.created_time = now;
    c.modified_time = now;
    c.outlook_id.Format(u"0000000012AB%08X", index);
}

// ---------------------------------------------------------------- calendar

RecurrenceList List(std::initializer_list<int> values) {
    RecurrenceList list;
    for (int value : values) list.Add(value);
    return list;
}
bool Contains(const RecurrenceList& list, int value) {
    for (int element : list) {
        if (element == value)
            return true;
    }
    return false;
}
// The weekday in the patterns' numbering: 0 Sunday to 6 Saturday.
int Weekday(const QDate& day) {
    return day.dayOfWeek() % 7;
}
// 1 for the first such weekday of its month, 2 for the second, ...
int WeekdayPosition(const QDate& day) {
    return (day.day() - 1) / 7 + 1;
}
// The first day from `from` on that matches (a leap day is at most eight years away).
QDate NextDay(const QDate& from, const std::function<bool(const QDate&)>& matches) {
    QDate day = from;
    while (!matches(day) && day < from.addYears(8)) day = day.addDays(1);
    return day;
}
// A local time of a day, as the stored UTC time.
COleDateTime At(const QDate& day, int hour, int minute = 0) {
    return OleOf(QDateTime(day, QTime(hour, minute)));
}

CCalendar* NewItem(CCalendars& items, unsigned long kind, const CString& summary,
                   const COleDateTime& start) {
    CCalendar* item = items.AddNew();
    item->calendar_type = static_cast<BYTE>(kind);
    item->summary = summary;
    item->start_time = start;
    item->end_time = start + COleDateTimeSpan(0, 1, 0, 0);
    return item;
}
// An all-day schedule entry. Its day is held at 00:00 UTC of that date (as
// Android and the vCard/iCalendar interchange hold all-day dates), so the
// date is the same in every zone.
CCalendar* NewDay(CCalendars& items, const CString& summary, const QDate& day) {
    const auto utcAt = [&](int hour, int minute) {
        return OleOf(QDateTime(day, QTime(hour, minute), Qt::UTC));
    };
    CCalendar* item = NewItem(items, calendar_kind::kSchedule, summary, utcAt(0, 0));
    item->allday = 1;
    item->end_time = utcAt(23, 59);
    return item;
}

// Every repeating entry starts on a day its own pattern names.
void FillCalendar(CCalendars& items, const QDate& today) {
    const QDate tomorrow = today.addDays(1);
    const COleDateTime until = At(today.addYears(1), 0);

    CCalendar* daily = NewItem(items, calendar_kind::kSchedule, u"Stand-up", At(tomorrow, 9));
    daily->location = u"Room 4";
    daily->recurrence.SetDaily(1, 0, &until);
    daily->SetAlarmRunTime(10);

    const RecurrenceList mondayWednesday = List({1, 3});
    const QDate squashDay =
        NextDay(tomorrow, [&](const QDate& d) { return Contains(mondayWednesday, Weekday(d)); });
    CCalendar* weekly =
        NewItem(items, calendar_kind::kSchedule, u"Squash with Иван", At(squashDay, 18));
    weekly->recurrence.SetWeekly(1, 20, nullptr, &mondayWednesday);
    weekly->SetAlarmRunTime(30);
    weekly->NewCategory(u"Sport");

    const int second = 2, tuesday = 2;
    const QDate lunchDay = NextDay(tomorrow, [&](const QDate& d) {
        return Weekday(d) == tuesday && WeekdayPosition(d) == second;
    });
    CCalendar* byPosition =
        NewItem(items, calendar_kind::kSchedule, u"Team lunch (2nd Tuesday)", At(lunchDay, 12));
    byPosition->recurrence.SetMonthlyByPos(1, List({second}), List({tuesday}), 0, &until);
    byPosition->NewCategory(u"Appointment");

    const int rentDay = 15;
    const QDate rentDue = NextDay(tomorrow, [&](const QDate& d) { return d.day() == rentDay; });
    CCalendar* byDay = NewItem(items, calendar_kind::kSchedule, u"Pay the rent", At(rentDue, 8));
    byDay->recurrence.SetMonthlyByDay(1, List({rentDay}), 12, nullptr);
    byDay->SetAlarmDateTime(At(rentDue, 7));

    for (const Person* person : {&kZoe, &kXiaoming}) {
        const QDate birthday = NextDay(tomorrow, [&](const QDate& d) {
            return d.month() == person->birthMonth && d.day() == person->birthDay;
        });
        CString summary;
        summary.Format(u"%s's birthday", person->given);
        CCalendar* byMonth = NewDay(items, summary, birthday);
        byMonth->recurrence.SetYearlyByMonth(1, List({person->birthMonth}),
                                             List({person->birthDay}), 0, nullptr);
        byMonth->NewCategory(u"Birthday");
    }

    const int november = 11, fourth = 4, thursday = 4;
    const QDate thanksgiving = NextDay(tomorrow, [&](const QDate& d) {
        return d.month() == november && Weekday(d) == thursday && WeekdayPosition(d) == fourth;
    });
    CCalendar* byYearDay = NewDay(items, u"Thanksgiving", thanksgiving);
    byYearDay->set_holiday = true;
    byYearDay->recurrence.SetYearlyByDay_Outlook(1, List({november}), List({fourth}),
                                                 List({thursday}), 0, nullptr);
    byYearDay->NewCategory(u"Anniversary");

    CCalendar* once =
        NewItem(items, calendar_kind::kSchedule, u"会议 with 王小明", At(today.addDays(7), 15));
    once->description = u"Quarterly review; bring the 'numbers'";
    once->SetAlarmRunTime(15);

    const std::pair<const char16_t*, int> todos[] = {
        {u"File the tax return", 1}, {u"Buy milk", 2}, {u"Read \"War and Peace\"", 3}};
    int n = 0;
    for (const auto& [summary, priority] : todos) {
        CCalendar* todo = NewItem(items, calendar_kind::kTodo, summary, At(today.addDays(n), 10));
        todo->todo_end_time = At(today.addDays(n + 3), 18);
        todo->priority = priority;
        todo->SetAlarmRunTime(60);
        ++n;
    }
    for (const char16_t* colour : {u"YELLOW", u"RED", u"BLUE", u"ORANGE", u"GREEN", u"PINK"}) {
        CCalendar* memo = items.AddNew();
        memo->calendar_type = calendar_kind::kMemo;
        memo->color = colour;
        memo->description = CString(u"A note in ") + CString(colour).MakeLower();
    }
}

// ---------------------------------------------------------------- messages

void FillMessages(CMessages& texts, CMsgEmails& mails, const COleDateTime& now) {
    const char16_t* bodies[] = {u"Running late, 10 min", u"Встречаемся в 7?", u"明天见 😀",
                                u"Don't forget the keys; they're on the table"};
    int i = 0;
    for (const char16_t* body : bodies) {
        CMessage* m = texts.AddNew();
        m->message_type = kTextMessage;
        m->message_box = i % 2 == 0 ? kInbox : kSent;
        m->message_time = now - COleDateTimeSpan(i, 2, 0, 0);
        m->message_content = body;
        CString number;
        number.Format(u"+49 151 %07d", 1000000 + i);
        m->NewNumber(number, telephone_type::kMobile);
        ++i;
    }
    const std::pair<const char16_t*, const char16_t*> mailsToSend[] = {
        {u"Agenda for Monday", u"Hi all,\nplease find the agenda below."},
        {u"Фотографии", u"Привет! Вот фотографии с выходных."}};
    for (const auto& [title, body] : mailsToSend) {
        CMsgEmail* m = mails.AddNew();
        m->message_type = kEmailMessage;
        m->message_box = kSent;
        m->message_time = now - COleDateTimeSpan(1, 0, 0, 0);
        m->message_title = title;
        m->message_content = body;
        m->NewEmailAddress(u"contact1@example.org", 0);
        m->NewEmailAddress(u"contact2@example.org", 1);
    }
}

// ---------------------------------------------------------------- the fill

template <class Collection, class KeyOf>
QSet<QString> Keys(Collection& records, KeyOf key) {
    QSet<QString> keys;
    for (int i = 0; i < records.GetCount(); ++i) keys.insert(key(*records.GetAt(i)));
    return keys;
}

// Whether the profile holds a key the sample lacks: a record the demo did not make.
bool HasOthers(const QSet<QString>& held, const QSet<QString>& sample) {
    return std::any_of(held.begin(), held.end(),
                       [&](const QString& key) { return !sample.contains(key); });
}

// Drops the sample records whose key the profile holds; the number left to add.
template <class Collection, class KeyOf>
int DropHeld(Collection& sample, const QSet<QString>& held, KeyOf key) {
    for (int i = sample.GetCount() - 1; i >= 0; --i) {
        if (held.contains(key(*sample.GetAt(i))))
            sample.Delete(i);
    }
    return sample.GetCount();
}

// What the profile holds of each kind (in the trash or not), by key.
struct Holdings {
    int contactCount = 0;
    QSet<QString> contacts, groups, calendar, texts, mails;
};

Holdings Held(int profile) {
    Holdings held;
    CContacts contacts;
    held.contactCount = static_cast<int>(contacts.OpenFromDB(profile, 1));
    held.contacts = Keys(contacts, ContactKeyOf);
    CContactGroups groups;
    groups.OpenFromDB(profile);
    for (int i = 0; i < groups.GetCount(); ++i)
        held.groups.insert(Text(groups.GetAt(i)->group_name));
    for (unsigned long kind :
         {calendar_kind::kSchedule, calendar_kind::kTodo, calendar_kind::kMemo}) {
        CCalendars items;
        items.OpenFromDB(profile, kind, 1);
        held.calendar += Keys(items, CalendarKey);
    }
    CMessages texts;
    texts.OpenFromDB(profile);
    held.texts = Keys(texts, TextKey);
    CMsgEmails mails;
    mails.OpenFromDB(profile);
    held.mails = Keys(mails, MailKey);
    return held;
}

// Puts every sample contact of the profile that belongs to no group into its
// person's group (contacts saved by an interrupted demo have none yet).
void GroupSampleContacts(int profile, const QHash<QString, int>& sampleIndex) {
    CContacts stored;
    stored.OpenFromDB(profile, 1);
    stored.OpenGroupPairs(profile);
    CContacts ungrouped;
    for (int i = 0; i < stored.GetCount(); ++i) {
        const CContact& c = *stored.GetAt(i);
        const auto index = sampleIndex.find(ContactKeyOf(c));
        if (c.GetGroupCount() > 0 || index == sampleIndex.end())
            continue;
        CContact* pairing = ungrouped.AddNew();
        pairing->id = c.id;
        pairing->NewGroup(PersonOf(index.value()).group);
    }
    if (ungrouped.GetCount() > 0 && ungrouped.MakeGroupPairs(profile) < 0)
        throw Failure("storing the group memberships failed");
}

// Adds the sample records the profile lacks, unless it holds records of its own.
void FillProfile(int profile, int count) {
    const Holdings held = Held(profile);
    // Sample contacts are recognised up to the larger of this run's count and
    // the profile's contacts, so a profile filled with more is still the demo's.
    QHash<QString, int> sampleIndex;
    for (int i = 0; i < std::max(count, held.contactCount); ++i)
        sampleIndex.insert(SampleContactKey(i), i);
    QSet<QString> sampleGroups;
    for (const Person& person : kPeople) sampleGroups.insert(Text(person.group));

    const QDateTime nowUtc = QDateTime::currentDateTimeUtc();
    const COleDateTime now = OleOf(nowUtc);
    CContacts contacts;
    for (int i = 0; i < count; ++i) FillContact(*contacts.AddNew(), i, now);
    CCalendars items;
    FillCalendar(items, nowUtc.toLocalTime().date());
    CMessages texts;
    CMsgEmails mails;
    FillMessages(texts, mails, now);

    const QSet<QString> sampleContacts(sampleIndex.keyBegin(), sampleIndex.keyEnd());
    const bool ownRecords =
        HasOthers(held.contacts, sampleContacts) || HasOthers(held.groups, sampleGroups) ||
        HasOthers(held.calendar, Keys(items, CalendarKey)) ||
        HasOthers(held.texts, Keys(texts, TextKey)) || HasOthers(held.mails, Keys(mails, MailKey));
    if (ownRecords) {
        PrintErr(QStringLiteral("profile %1 holds records the demo did not make: showing them, "
                                "adding nothing\n")
                     .arg(profile));
        return;
    }
    const int missing = DropHeld(contacts, held.contacts, ContactKeyOf) +
                        DropHeld(items, held.calendar, CalendarKey) +
                        DropHeld(texts, held.texts, TextKey) + DropHeld(mails, held.mails, MailKey);
    const bool started = held.contactCount > 0 || !held.calendar.isEmpty() ||
                         !held.texts.isEmpty() || !held.mails.isEmpty();
    if (missing == 0) {
        PrintErr(QStringLiteral("profile %1 already holds the sample: showing it\n").arg(profile));
    } else if (started) {
        PrintErr(QStringLiteral("profile %1 holds part of the sample: adding the %2 missing "
                                "record(s)\n")
                     .arg(profile)
                     .arg(missing));
    }
    SaveWithProgress(contacts, "contacts", [&] { return contacts.SaveToDB(profile, 0, true); });
    GroupSampleContacts(profile, sampleIndex);
    SaveWithProgress(items, "calendar", [&] { return items.SaveToDB(profile, true); });
    if (texts.SaveToDB(profile) == save_result::kFailed ||
        mails.SaveToDB(profile) == save_result::kFailed)
        throw Failure("saving the messages failed");
}

}  // namespace

int Demo(const QStringList& args) {
    CommandLine cli(
        "demo",
        "Fills a profile of the default store with a realistic sample (contacts with every kind "
        "of entry, groups, schedule entries with each kind of recurrence and alarms, to-dos, "
        "memos, text and e-mail messages), then shows what the profile holds. Only what the "
        "profile lacks of the sample is added: running the demo again completes an interrupted "
        "one and changes nothing after a complete one. A profile that holds records the demo "
        "did not make is only shown. Two demos at once on one store run one after the other.");
    cli.AddOption(QCommandLineOption("profile", "The profile to fill (default 1).", "N", "1"));
    cli.AddOption(QCommandLineOption("contacts", "How many contacts (default 12).", "COUNT", "12"));
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const int count = CommandLine::Number(cli.Value("contacts"), "--contacts", 0);
    RequireStore();
    {
        const StoreLock lock;
        FillProfile(profile, count);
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
