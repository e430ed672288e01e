// The zpdata tool run as a process: its listings checked against what the
// library itself loads from the same store, its answers to wrong usage and to
// files that are not stores, its help.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

#include <ZPDataMgr.h>

#include "support/CommaLocale.h"
#include "tools/ToolRunner.h"

namespace {

// One demo run fills profile 3. Every listing is then compared record by record, in order, with
// what the library loads from the same store, and a second demo run must add nothing.
TEST_F(ZpdataTest, DemoFillsAProfileOnceAndListingsMatchTheLibrary) {
    const ToolRun demo = Zpdata({"demo", "--profile", "3"});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains("== contacts of profile 3"));
    EXPECT_TRUE(demo.out.contains("O'Brien"));
    EXPECT_TRUE(demo.out.contains(QString::fromUtf8("Петров")));

    const ToolRun contactsRun = Zpdata({"contacts", "--profile", "3", "--json"});
    ASSERT_EQ(contactsRun.status, 0) << contactsRun.err.toStdString();
    const QJsonArray listed = contactsRun.Json();
    CContacts contacts;
    // The demo sample holds 12 contacts. The JSON listing must follow the library's load order,
    // because records are compared by position.
    ASSERT_EQ(contacts.OpenFromDB(3, 0), 12);
    contacts.OpenGroupPairs(3);
    ASSERT_EQ(listed.size(), contacts.GetCount());
    for (int i = 0; i < contacts.GetCount(); ++i) {
        const CContact& c = *contacts.GetAt(i);
        const QJsonObject o = listed[i].toObject();
        EXPECT_EQ(o["id"].toInt(), c.id);
        EXPECT_EQ(o["name"].toObject()["given"].toString(), c.name.given.ToQString());
        EXPECT_EQ(o["name"].toObject()["family"].toString(), c.name.family.ToQString());
        EXPECT_EQ(o["telephones"].toArray().size(), c.GetTelephoneCount());
        // Reading the first telephone and the first comment of each contact requires every sample
        // contact to have at least one of each.
        EXPECT_EQ(o["telephones"].toArray()[0].toObject()["value"].toString(),
                  c.GetTelephone(0)->GetNumber().ToQString());
        EXPECT_EQ(o["emails"].toArray().size(), c.GetEmailCount());
        EXPECT_EQ(o["addresses"].toArray().size(), c.GetAddressCount());
        EXPECT_EQ(o["events"].toArray().size(), c.GetContactEventCount());
        EXPECT_EQ(o["groups"].toArray().size(), c.GetGroupCount());
        EXPECT_EQ(o["nicknames"].toArray().size(), c.GetNicknameCount());
        EXPECT_EQ(o["comments"].toArray()[0].toString(), c.GetComment(0).ToQString());
    }

    const ToolRun groups = Zpdata({"groups", "--profile", "3", "--json"});
    CContactGroups storedGroups;
    storedGroups.OpenFromDB(3);
    ASSERT_EQ(groups.Json().size(), storedGroups.GetCount());
    EXPECT_EQ(groups.Json()[0].toObject()["name"].toString(),
              storedGroups.GetAt(0)->group_name.ToQString());

    const std::pair<const char*, unsigned long> kinds[] = {
        {"schedule", 1}, {"todo", 2}, {"memo", 3}};
    for (const auto& [kind, type] : kinds) {
        const ToolRun listing = Zpdata({"calendar", "--profile", "3", "--kind", kind, "--json"});
        ASSERT_EQ(listing.status, 0) << kind;
        CCalendars items;
        items.OpenFromDB(3, type, 0);
        ASSERT_GT(items.GetCount(), 0) << kind;
        ASSERT_EQ(listing.Json().size(), items.GetCount()) << kind;
        for (int i = 0; i < items.GetCount(); ++i) {
            const QJsonObject o = listing.Json()[i].toObject();
            EXPECT_EQ(o["id"].toInt(), items.GetAt(i)->id);
            EXPECT_EQ(o["summary"].toString(), items.GetAt(i)->summary.ToQString());
            EXPECT_EQ(o["color"].toString(), items.GetAt(i)->color.ToQString());
            // recurrence is JSON null exactly for the items the library holds no recurrence data
            // for.
            EXPECT_EQ(o["recurrence"].isNull(),
                      items.GetAt(i)->recurrence.GetRecurrenceData() == nullptr);
        }
    }

    CMessages texts;
    texts.OpenFromDB(3);
    const ToolRun textRun = Zpdata({"messages", "--profile", "3", "--json"});
    ASSERT_EQ(textRun.Json().size(), texts.GetCount());
    // The fixed indexes need at least three text messages and two mails in the sample.
    EXPECT_EQ(textRun.Json()[2].toObject()["content"].toString(),
              texts.GetAt(2)->message_content.ToQString());
    CMsgEmails mails;
    mails.OpenFromDB(3);
    const ToolRun mailRun = Zpdata({"messages", "--profile", "3", "--email", "--json"});
    ASSERT_EQ(mailRun.Json().size(), mails.GetCount());
    EXPECT_EQ(mailRun.Json()[1].toObject()["title"].toString(),
              mails.GetAt(1)->message_title.ToQString());

    COutlookLogs log(3);
    log.OpenFromDB(u"OutlookContactLog");
    const ToolRun logRun = Zpdata({"outlook-log", "OutlookContactLog", "--profile", "3", "--json"});
    ASSERT_EQ(logRun.Json().size(), log.GetSize());
    EXPECT_EQ(logRun.Json()[0].toObject()["outlook_id"].toString(),
              log.GetAt(0)->outlook_id.ToQString());

    // A second run finds the sample complete and only shows it.
    const long long before = Count("Contacts") + Count("Calendars") + Count("Messages");
    // The second run reports on standard error and still exits with 0, and the record counts must
    // not change.
    const ToolRun again = Zpdata({"demo", "--profile", "3"});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.err.contains("profile 3 already holds the sample"))
        << again.err.toStdString();
    EXPECT_EQ(Count("Contacts") + Count("Calendars") + Count("Messages"), before);
}

// The tool is a Qt program: QCoreApplication takes LC_NUMERIC from LANG.
TEST_F(ZpdataTest, DemoAndListingsWorkUnderACommaDecimalLocale) {
    // CommaLocaleEnvironment gives an empty environment when no locale with a comma decimal
    // separator is installed. The assertion then fails with the name of the package that provides
    // such locales.
    QProcessEnvironment env = CommaLocaleEnvironment();
    ASSERT_FALSE(env.isEmpty()) << "no comma-decimal locale (Debian package locales)";
    // XDG_DATA_HOME points the tool at the same data folder the library calls below read, so both
    // see profile 2.
    env.insert("XDG_DATA_HOME", AppDataDir());
    const ToolRun demo = Zpdata({"demo", "--profile", "2"}, env);
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    CContacts contacts;
    EXPECT_EQ(contacts.OpenFromDB(2, 0), 12);
    CCalendars items;
    EXPECT_GT(items.OpenFromDB(2, 1, 0), 0);
    // --since must still parse its date under this locale and list all 12 contacts.
    const ToolRun since =
        Zpdata({"contacts", "--profile", "2", "--since", "2000-01-01", "--json"}, env);
    ASSERT_EQ(since.status, 0) << since.err.toStdString();
    EXPECT_EQ(since.Json().size(), 12);
}

TEST_F(ZpdataTest, ListingsFollowTrashAndSinceOptions) {
    ASSERT_EQ(Zpdata({"demo", "--contacts", "4"}).status, 0);
    ASSERT_EQ(Zpdata({"trash", "contacts", "2", "3"}).status, 0);
    // Trashed contacts are left out of the plain listing and shown with --all, and --since lists
    // them whatever their trash state.
    EXPECT_EQ(Zpdata({"contacts", "--json"}).Json().size(), 2);
    EXPECT_EQ(Zpdata({"contacts", "--all", "--json"}).Json().size(), 4);
    EXPECT_EQ(Zpdata({"contacts", "--since", "1999-01-01", "--json"}).Json().size(), 4);
    EXPECT_EQ(Zpdata({"contacts", "--since", "9000-01-01", "--json"}).Json().size(), 0);
    ASSERT_EQ(Zpdata({"delete", "contacts", "2"}).status, 0);
    // delete removes the row and its numbers, while trash only sets is_deleted.
    EXPECT_EQ(Count("Contacts", "contact_id=2"), 0);
    EXPECT_EQ(Count("ContactNumbers", "contact_id=2"), 0);
    ASSERT_EQ(Zpdata({"trash", "calendar", "1"}).status, 0);
    EXPECT_EQ(Scalar("select is_deleted from Calendars where calendar_id=1").toInt(), 1);

    // The third value is a date counted in days from 30 December 1899: 40123 days is 6 November
    // 2009, and .75 of a day is 18:00. JSON shows that date in ISO 8601 UTC.
    ASSERT_TRUE(Exec("insert into SyncBackupHistory values (1, 2, 40123.75, 10, 20, 30)"));
    const ToolRun backups = Zpdata({"backups", "--json"});
    ASSERT_EQ(backups.Json().size(), 1);
    EXPECT_EQ(backups.Json()[0].toObject()["backup_contact"].toInt(), 10);
    EXPECT_EQ(backups.Json()[0].toObject()["backup_date"].toString(), "2009-11-06T18:00:00Z");
}

// The tool must catch SIGINT during a long demo save, stop, exit with 1, and report how many
// contacts were stored.
TEST_F(ZpdataTest, CtrlCDuringASaveCancelsAndReportsWhatWasStored) {
    ASSERT_EQ(Zpdata({"init"}).status, 0);
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(QStringLiteral(ZPDATA_EXECUTABLE), {"demo", "--contacts", "20000"});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray err;
    // Wait for the first progress line, then interrupt as Ctrl-C would.
    while (!err.contains("contacts:") && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        err += process.readAllStandardError();
    }
    // A save that already finished gives nothing to interrupt and so says nothing about
    // cancelling.
    ASSERT_EQ(process.state(), QProcess::Running) << "the save finished before the interrupt";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(120000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // An interrupted save must end normally with status 1, not be killed by the signal.
    EXPECT_EQ(process.exitCode(), 1);
    const QRegularExpression cancelled("cancelled after (\\d+) of 20000 were stored");
    const auto match = cancelled.match(QString::fromUtf8(err));
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    const int stored = match.captured(1).toInt();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 20000);
    // The store must hold exactly the reported count of contacts. Each demo contact has two
    // numbers, so the store must also hold twice that many numbers, which means no contact is left
    // half stored.
    EXPECT_EQ(Count("Contacts"), stored) << "exactly the reported contacts are in the store";
    EXPECT_EQ(Count("ContactNumbers"), 2 * stored) << "and each of them whole";
}

// Bytes that are no SQLite file but long enough to be taken for one.
QByteArray TextPages() {
    // 200 lines of 29 bytes each give 5800 bytes of text.
    QByteArray text;
    for (int i = 0; i < 200; ++i) text += "name;phone;'quoted';\"double\"\n";
    return text;
}

// The file is truncated on open and closed when the QFile goes out of scope, so the bytes are on
// disk before the tool runs.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Usage mistakes end with status 2 and a pointer to the command's help. Failures on the files
// themselves end with status 1 and a single line.
TEST_F(ZpdataTest, BadInputGetsOneLineAndTheRightStatus) {
    const QString shortFile = AppDataDir() + "/notes.txt";
    WriteFile(shortFile, "just some notes\n");
    const QString textFile = AppDataDir() + "/phones.csv";
    WriteFile(textFile, TextPages());
    struct Case {
        QStringList args;
        int status;
        const char* message;
        const char* prefix;  // "zpdata" and the command, as the message starts
    };
    // Record ids must be positive whole numbers that fit a record id. Text holding SQL is rejected
    // as an id, and "--" does not let "-1" through. The long text file gets SQLite's own message,
    // while the short file's reason is left open after the parenthesis.
    const Case cases[] = {
        {{}, 2, "no command given", "zpdata"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'", "zpdata"},
        {{"contacts", "--colour"}, 2, "Unknown option 'colour'", "zpdata contacts"},
        {{"contacts", "--profile", "x"}, 2, "--profile takes a whole number", "zpdata contacts"},
        {{"contacts", "--profile", "99999999999"},
         2,
         "--profile: '99999999999' is too large (at most 2147483647)",
         "zpdata contacts"},
        {{"contacts", "--since", "yesterday"}, 2, "--since takes a date", "zpdata contacts"},
        {{"calendar", "--kind", "party"}, 2, "unknown calendar kind 'party'", "zpdata calendar"},
        {{"trash", "contacts", "12", "1; DROP TABLE Contacts"},
         2,
         "'1; DROP TABLE Contacts' is not a record id",
         "zpdata trash"},
        {{"trash", "contacts", "-1"}, 2, "'-1' is not a record id", "zpdata trash"},
        {{"trash", "contacts", "--", "-1"}, 2, "'-1' is not a record id", "zpdata trash"},
        {{"delete", "calendar", "0"}, 2, "'0' is not a record id", "zpdata delete"},
        {{"delete", "calendar", "99999999999"},
         2,
         "'99999999999' is too large for a record id",
         "zpdata delete"},
        {{"delete", "photos", "1"}, 2, "unknown record family 'photos'", "zpdata delete"},
        {{"outlook-log", "Contacts; --"}, 2, "unknown table 'Contacts; --'", "zpdata outlook-log"},
        {{"import-legacy", AppDataDir() + "/missing.db", "--profile", "1"},
         1,
         "missing.db: no such file",
         "zpdata import-legacy"},
        {{"import-legacy", AppDataDir(), "--profile", "1"},
         1,
         "is a folder; import-legacy reads a store file",
         "zpdata import-legacy"},
        {{"import-legacy", textFile, "--profile", "1"},
         1,
         "phones.csv: not an SQLite store (SQLite says: file is not a database)",
         "zpdata import-legacy"},
        {{"import-legacy", shortFile, "--profile", "1"},
         1,
         "notes.txt: not an SQLite store (",
         "zpdata import-legacy"},
        {{"import-legacy", textFile}, 2, "--profile N is required", "zpdata import-legacy"},
        {{"demo", "--contacts", "-3"}, 2, "--contacts takes a whole number", "zpdata demo"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Zpdata(c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QString(c.prefix) + ": ")) << run.err.toStdString();
        // Wrong usage points to the help of the command it was made in.
        const QString help = QStringLiteral("\nTry '%1 --help'.\n").arg(c.prefix);
        if (c.status == 2)
            EXPECT_TRUE(run.err.endsWith(help)) << run.err.toStdString();
        // Usage errors take two lines, the message and the help pointer; other failures take one.
        EXPECT_EQ(run.err.count('\n'), c.status == 2 ? 2 : 1) << run.err.toStdString();
        // Nothing is written to standard output when a command fails.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A failed import must not create the file it was asked to read.
    EXPECT_FALSE(QFile::exists(AppDataDir() + "/missing.db"));
    // The Contacts table must still exist and be empty after all these runs, including the one
    // whose id held a DROP TABLE.
    CreateStore();
    EXPECT_EQ(Count("Contacts"), 0);
}

// Each command, including those that would write, must refuse a file at the store path that is not
// a store and leave its bytes exactly as they were.
TEST_F(ZpdataTest, AStoreThatIsNotAStoreIsReportedNotChanged) {
    QDir().mkpath(AppDataDir() + "/ZP");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // Text too short for a store gets its own reason, while pages of text get the reason SQLite
    // gives.
    const Case cases[] = {
        {"short text", "not a database, just text\n",
         ": not a ZPDataMgr store (the file is too short to be a store)"},
        {"pages of text", TextPages(),
         ": not a ZPDataMgr store (SQLite says: file is not a database)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(StorePath(), c.bytes);
        for (const QStringList& args :
             {QStringList{"info"}, QStringList{"contacts"}, QStringList{"demo"},
              QStringList{"trash", "contacts", "1"}}) {
            const ToolRun run = Zpdata(args);
            EXPECT_EQ(run.status, 1) << args.join(' ').toStdString();
            // The single line starts with the command and the full store path.
            EXPECT_TRUE(run.err.startsWith(
                QStringLiteral("zpdata %1: %2%3\n").arg(args.first(), StorePath(), c.message)))
                << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1);
        }
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
}

TEST_F(ZpdataTest, AFolderWhereTheStoreBelongsIsReported) {
    ASSERT_TRUE(QDir().mkpath(StorePath()));
    const ToolRun run = Zpdata({"contacts"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("zpdata contacts: %1 is a folder where the store file "
                                      "belongs\n")
                           .arg(StorePath()));
    // The tool must leave the folder in place.
    EXPECT_TRUE(QFileInfo(StorePath()).isDir());
}

// Both spellings must print the version given by ZPDATAMGR_VERSION.
TEST_F(ZpdataTest, VersionComesFromTheProject) {
    for (const char* option : {"--version", "-V"}) {
        const ToolRun run = Zpdata({option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out, QStringLiteral("zpdata %1\n").arg(ZPDATAMGR_VERSION)) << option;
    }
}

// The top-level help must list every command, indented by two blanks and followed by a blank. Each
// command's own help must start with its usage line.
TEST_F(ZpdataTest, EveryCommandHasHelp) {
    const ToolRun top = Zpdata({"--help"});
    EXPECT_EQ(top.status, 0);
    const QStringList commands{"init",    "info",          "demo",     "contacts",
                               "groups",  "calendar",      "messages", "outlook-log",
                               "backups", "import-legacy", "trash",    "delete"};
    for (const QString& command : commands) {
        EXPECT_TRUE(top.out.contains("  " + command + " ")) << command.toStdString();
        const ToolRun help = Zpdata({command, "--help"});
        EXPECT_EQ(help.status, 0) << command.toStdString();
        EXPECT_TRUE(help.out.startsWith("Usage: zpdata " + command)) << help.out.toStdString();
    }
}

}  // namespace
