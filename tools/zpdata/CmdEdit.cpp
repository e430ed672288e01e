// import-legacy: contacts and schedule entries of an old store file, saved into the current store.
#include <QFileInfo>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Progress.h"

namespace zpdata {

namespace {

// A previous-generation store must be a readable SQLite file holding the
// contact or calendar tables; anything else is refused before the library runs.
void RequireLegacyStore(const QString& path) {
    // The checks run from the cheapest to the costliest, and each throws a Failure naming the
    // path: existence, then a readable plain file, then an open database, then the tables.
    const QFileInfo file(path);
    if (!file.exists())
        throw Failure(QStringLiteral("%1: no such file").arg(path));
    if (!file.isFile() || !file.isReadable())
        throw Failure(QStringLiteral("%1: cannot read the file").arg(path));
    // The manager lives until the function returns, so the connection stays open for the table
    // query below.
    PimsDBManager manager(path, QStringLiteral("LegacyDB_Contact_Calendar_Import"));
    DBControl* db = manager.GetDBControl();
    if (!db->isOpen())
        throw Failure(QStringLiteral("%1: not a store file (%2)").arg(path, db->lastError()));
    QList<QList<QVariant>> rows;
    // Returns one row per table present out of the two named tables, so either one alone passes
    // the check.
    db->execQuery(QStringLiteral("select name from sqlite_master where type='table' and name in "
                                 "('Contacts','Calendars')"),
                  rows);
    if (rows.isEmpty())
        throw Failure(
            QStringLiteral("%1: the file holds no contacts or calendar tables").arg(path));
}

}  // namespace

// Parse(args, 1, 1) requires exactly one positional argument, the FILE.
int ImportLegacy(const QStringList& args) {
    CommandLine cli("import-legacy",
                    "Reads the contacts and schedule entries of one profile from a store file of "
                    "the previous generation and saves them into the current store.",
                    "FILE");
    cli.AddOption(QCommandLineOption("profile", "The profile to read from the file.", "N"));
    cli.AddOption(
        QCommandLineOption("into", "The profile to store into (default: --profile).", "PROFILE"));
    cli.AddOption(QCommandLineOption("all", "Include records in the old file's trash."));
    if (!cli.Parse(args, 1, 1))
        return kOk;
    // --profile has no default value, so its absence is a usage error.
    if (!cli.IsSet("profile"))
        throw UsageError("--profile N is required");
    const int from = CommandLine::Number(cli.Value("profile"), "--profile", 0);
    // Without --into, the records go into the profile of the same number they were read from.
    const int into = cli.IsSet("into") ? CommandLine::Number(cli.Value("into"), "--into", 0) : from;
    // The path is made absolute before the checks and before the library reads it.
    const QString path = QFileInfo(cli.Positional().first()).absoluteFilePath();
    RequireLegacyStore(path);
    RequireStore();
    // 1 includes the records in the old file's trash, 0 leaves them out.
    const int mode = cli.IsSet("all") ? 1 : 0;

    CContacts contacts;
    const long contactRows = contacts.OpenFromLegacyDB(from, mode, path);
    CCalendars schedule;
    const long scheduleRows = schedule.OpenFromLegacyDB(from, 1, mode, path);
    // "entr%3" yields "entry" for exactly one entry and "entries" for every other count, zero
    // included.
    PrintErr(QStringLiteral("read %1 contact(s) and %2 schedule entr%3 of profile %4\n")
                 .arg(contactRows)
                 .arg(scheduleRows)
                 .arg(scheduleRows == 1 ? "y" : "ies")
                 .arg(from));
    const long savedContacts =
        SaveWithProgress(contacts, "contacts", [&] { return contacts.SaveToDB(into, 0, false); });
    const long savedItems =
        SaveWithProgress(schedule, "schedule", [&] { return schedule.SaveToDB(into, false); });
    PrintOut(QStringLiteral("imported %1 contact(s) and %2 schedule entr%3 into profile %4\n")
                 .arg(savedContacts)
                 .arg(savedItems)
                 .arg(savedItems == 1 ? "y" : "ies")
                 .arg(into));
    return kOk;
}

}  // namespace zpdata
