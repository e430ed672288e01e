// The demo: two started at once fill a profile once, an interrupted one is
// completed by running it again, a profile with records of its own is left
// alone, and the sample agrees with itself.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include <csignal>
#include <tuple>

#include <ZPDataMgr.h>

#include "tools/ToolRunner.h"

namespace {

// Runs the demo, sometimes several at once or interrupted, and compares what each profile ends up
// holding.
class ZpdataDemoTest : public ZpdataTest {
protected:
    // What a profile holds, table by table.
    using Counts = std::tuple<long long, long long, long long, long long, long long, long long>;
    // Six row counts for one profile. Numbers and group memberships have no profile column, so
    // they are counted through the profile's contacts. Tuple equality compares all six at once.
    Counts CountsOf(int profile) const {
        const QString own = QStringLiteral("profile_id = %1").arg(profile);
        const QString ofContacts =
            QStringLiteral("contact_id in (select contact_id from Contacts where %1)").arg(own);
        return {Count("Contacts", own),      Count("ContactNumbers", ofContacts),
                Count("ContactGroups", own), Count("Contacts_ContactGroups", ofContacts),
                Count("Calendars", own),     Count("Messages", own)};
    }
    // Only waits for the process to start, so two demos can run at the same time.
    void StartDemo(QProcess& process, const QStringList& options) const {
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(ZPDATA_EXECUTABLE), QStringList{"demo"} + options);
        ASSERT_TRUE(process.waitForStarted());
    }
};

// A demo run alone in profile 100 provides the reference counts. Each of profiles 1 to 6 then gets
// two concurrent demos: both must succeed, exactly one must report the sample already present, and
// the counts must match the reference with nothing doubled or missing.
TEST_F(ZpdataDemoTest, TwoDemosStartedAtOnceFillTheProfileOnce) {
    ASSERT_EQ(Zpdata({"demo", "--profile", "100"}).status, 0);
    const Counts sample = CountsOf(100);
    for (int profile = 1; profile <= 6; ++profile) {
        SCOPED_TRACE(profile);
        const QStringList options{"--profile", QString::number(profile)};
        QProcess first, second;
        StartDemo(first, options);
        StartDemo(second, options);
        ASSERT_TRUE(first.waitForFinished(300000));
        ASSERT_TRUE(second.waitForFinished(300000));
        const ToolRun a = Finished(first);
        const ToolRun b = Finished(second);
        EXPECT_EQ(a.status, 0) << a.err.toStdString();
        EXPECT_EQ(b.status, 0) << b.err.toStdString();
        // One of them filled the profile, the other found it filled.
        EXPECT_EQ((a.err + b.err).count("already holds the sample"), 1)
            << a.err.toStdString() << b.err.toStdString();
        EXPECT_EQ(CountsOf(profile), sample);
    }
}

// Profile 2 gets a demo without contacts as the reference for calendar and messages. The
// 2000-contact demo names no profile and is checked in profile 1.
TEST_F(ZpdataDemoTest, AnInterruptedDemoIsCompletedByRunningItAgain) {
    ASSERT_EQ(Zpdata({"demo", "--profile", "2", "--contacts", "0"}).status, 0);
    constexpr int kContacts = 2000;
    const QStringList options{"--contacts", QString::number(kContacts)};
    QProcess process;
    StartDemo(process, options);
    QByteArray err;
    // Reads standard error until the "contacts:" progress text appears or the process ends. The
    // assertion after the loop rejects the second outcome.
    while (!err.contains("contacts:") && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        err += process.readAllStandardError();
    }
    ASSERT_EQ(process.state(), QProcess::Running) << "the save finished before the interrupt";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(300000));
    ASSERT_EQ(process.exitCode(), 1);
    const long long stored = Count("Contacts", "profile_id = 1");
    ASSERT_GT(stored, 0);
    ASSERT_LT(stored, kContacts);

    // The rerun must notice the partial sample and add the rest rather than start over.
    const ToolRun again = Zpdata(QStringList{"demo"} + options);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains("profile 1 holds part of the sample: adding the"))
        << again.err.toStdString();
    const Counts completed = CountsOf(1);
    EXPECT_EQ(std::get<0>(completed), kContacts);
    // 2000 distinct given/family pairs means the resumed run added no name twice.
    EXPECT_EQ(Scalar("select count(distinct given_name || '/' || family_name) from Contacts "
                     "where profile_id = 1")
                  .toInt(),
              kContacts);
    // Two numbers per contact: 2 × 2000 = 4000.
    EXPECT_EQ(std::get<1>(completed), 2 * kContacts) << "numbers";
    EXPECT_EQ(std::get<3>(completed), kContacts) << "every contact in its group, once";
    // The calendar and the messages as a demo without contacts makes them.
    EXPECT_EQ(std::get<4>(completed), std::get<4>(CountsOf(2)));
    EXPECT_EQ(std::get<5>(completed), std::get<5>(CountsOf(2)));

    // A third run finds the sample complete and changes no count.
    const ToolRun third = Zpdata(QStringList{"demo"} + options);
    ASSERT_EQ(third.status, 0);
    EXPECT_TRUE(third.err.contains("already holds the sample")) << third.err.toStdString();
    EXPECT_EQ(CountsOf(1), completed);
}

// Profile 5 holds one contact the demo did not make. The demo exits 0 with a warning, prints that
// contact on standard output, and adds nothing, so the counts stay (1,0,0,0,0,0).
TEST_F(ZpdataDemoTest, AProfileWithRecordsOfItsOwnIsOnlyShown) {
    CContacts contacts;
    CContact* own = contacts.AddNew();
    own->name.given = u"Someone";
    own->name.family = u"Real";
    // SaveToDB is expected to report the one contact it saved.
    ASSERT_EQ(contacts.SaveToDB(5, 0, false), 1);
    const ToolRun run = Zpdata({"demo", "--profile", "5"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains("profile 5 holds records the demo did not make"))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Someone Real"));
    EXPECT_EQ(CountsOf(5), Counts(1, 0, 0, 0, 0, 0));
}

// True when the JSON value is an array containing value. A missing or non-array value turns into
// an empty array and gives false.
bool Has(const QJsonValue& list, int value) {
    return list.toArray().contains(value);
}

// Every repeating entry starts on a day its pattern names, in the zone the
// demo ran in (an all-day entry on its date); each birthday entry falls on
// its contact's birthday.
TEST_F(ZpdataDemoTest, TheSampleAgreesWithItself) {
    // Three zones with very different UTC offsets, each in its own profile from 1 to 3. TZ is set
    // both for the demo and for the listings.
    int profile = 0;
    for (const char* zone : {"Europe/Berlin", "Pacific/Auckland", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        const QString p = QString::number(++profile);
        const QProcessEnvironment env = EnvironmentInZone(zone);
        ASSERT_EQ(Zpdata({"demo", "--profile", p}, env).status, 0);
        const QJsonArray items = Zpdata({"calendar", "--profile", p, "--json"}, env).Json();
        const QJsonArray contacts = Zpdata({"contacts", "--profile", p, "--json"}, env).Json();
        QSet<int> kindsChecked;
        int birthdays = 0;
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            const QString summary = item["summary"].toString();
            SCOPED_TRACE(summary.toStdString());
            // An all-day entry's date is its UTC date, the same in every zone.
            const QDateTime start =
                QDateTime::fromString(item["start_time"].toString(), Qt::ISODate);
            const QDate day = item["allday"].toInt() != 0
                                  ? start.toUTC().date()
                                  : start.toTimeZone(QTimeZone(zone)).date();
            // dayOfWeek runs from Monday = 1 to Sunday = 7. The % 7 turns Sunday into 0 and leaves
            // Monday to Saturday as 1 to 6.
            const int weekday = day.dayOfWeek() % 7;
            // Which occurrence of its weekday the date is within its month. Day 15 gives (14 / 7)
            // + 1 = 3, the third.
            const int position = (day.day() - 1) / 7 + 1;
            const QJsonObject r = item["recurrence"].toObject();
            // Type 2 checks only the weekday, 3 the weekday and position, 4 the day of the month,
            // 5 the month and day, and 6 the month, weekday and position. Other types are not
            // checked here.
            switch (r["type"].toInt()) {
                case 2:
                    EXPECT_TRUE(Has(r["week_days"], weekday)) << day.toString().toStdString();
                    break;
                case 3:
                    EXPECT_TRUE(Has(r["week_days"], weekday) && Has(r["positions"], position))
                        << day.toString().toStdString();
                    break;
                case 4:
                    EXPECT_TRUE(Has(r["month_days"], day.day())) << day.toString().toStdString();
                    break;
                case 5:
                    EXPECT_TRUE(Has(r["months"], day.month()) && Has(r["month_days"], day.day()))
                        << day.toString().toStdString();
                    break;
                case 6:
                    EXPECT_TRUE(Has(r["months"], day.month()) && Has(r["week_days"], weekday) &&
                                Has(r["positions"], position))
                        << day.toString().toStdString();
                    break;
                default:
                    break;
            }
            // Every recurrence type seen is recorded, including 1, so the check after the loop
            // requires the sample to use all six.
            if (!r.isEmpty())
                kindsChecked.insert(r["type"].toInt());
            if (item["set_holiday"].toBool())
                EXPECT_FALSE(r.isEmpty()) << "a holiday repeats on its date";
            // A birthday entry is recognised by "'s birthday" in its summary, and the given name
            // is the text before it.
            const int mark = summary.indexOf("'s birthday");
            if (mark < 0)
                continue;
            ++birthdays;
            const QString given = summary.left(mark);
            bool found = false;
            // Every contact with that given name must have its first event on the same month and
            // day. found only requires that at least one such contact exists.
            for (const QJsonValue& contact : contacts) {
                if (contact.toObject()["name"].toObject()["given"].toString() != given)
                    continue;
                found = true;
                const QDate born = QDate::fromString(
                    contact.toObject()["events"].toArray()[0].toObject()["date"].toString(),
                    Qt::ISODate);
                EXPECT_EQ(born.month(), day.month());
                EXPECT_EQ(born.day(), day.day());
            }
            EXPECT_TRUE(found) << given.toStdString();
        }
        // The sample must contain at least one birthday entry and every recurrence type from 1 to
        // 6.
        EXPECT_EQ(kindsChecked, QSet<int>({1, 2, 3, 4, 5, 6}));
        EXPECT_GT(birthdays, 0);
        // Each contact's first event must parse as an ISO date and must not be the Unix epoch
        // date.
        for (const QJsonValue& contact : contacts) {
            const QString born =
                contact.toObject()["events"].toArray()[0].toObject()["date"].toString();
            EXPECT_TRUE(QDate::fromString(born, Qt::ISODate).isValid()) << born.toStdString();
            EXPECT_NE(born, "1970-01-01");
        }
    }
}

}  // namespace
