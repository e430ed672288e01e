// import-legacy: contacts and schedule entries of one profile of a
// previous-generation store file, saved into the current store.
//
// The library's legacy loads read whatever their selects give: a table that
// lacks a column reads as no records at all, and the saves write every record
// as a new live one. So the tool checks the file's tables before the loads,
// tells "no records of this profile" from "cannot be read", skips records
// whose obj_uid the target profile already holds, and puts records that came
// from the old file's trash into the trash again.
#include <QFile>
#include <QFileInfo>

#include <ZPDataMgr.h>

#include <sys/stat.h>

#include "Cli.h"
#include "Codes.h"
#include "Commands.h"
#include "Progress.h"
#include "StoreQueries.h"

namespace zpdata {

namespace {

// A table the legacy loads read, and the columns they need from it: their
// select list plus the columns their conditions use.
struct LegacyTable {
    LPCWSTR name;
    const ColumnList* columns;
    const char* conditionColumn;
};

const LegacyTable kContactTables[] = {
    {tables::Contacts, &columns::Contacts, nullptr},
    {tables::ContactNumbers, &columns::ContactNumbers, nullptr},
    {tables::ContactEmails, &columns::ContactEmails, nullptr},
    {tables::ContactUrls, &columns::ContactUrls, nullptr},
    {tables::ContactAddresses, &columns::ContactAddresses, nullptr},
    {tables::ContactNicknames, &columns::ContactNicknames, nullptr},
    {tables::ContactMessengers, &columns::ContactMessengers, nullptr},
    {tables::ContactOrganizations, &columns::ContactOrganizations, nullptr},
    {tables::ContactEvents, &columns::ContactEvents, nullptr},
    {tables::ContactComments, &columns::ContactComments, nullptr},
};
const LegacyTable kScheduleTables[] = {
    {tables::Calendars, &columns::CalendarSchedule, "profile_id"},
    {tables::CalendarRecurrences, &columns::CalendarRecurrences, nullptr},
    {tables::CalendarAlarms, &columns::CalendarAlarms, nullptr},
    {tables::CalendarCategories, &columns::CalendarCategories, nullptr},
};

QString Name(LPCWSTR name) {
    return QString::fromUtf16(name);
}

bool HasName(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

// "table Contacts lacks the columns favorite, phonetic_middle" for each table
// of `family` the file has without every column the load needs. A table the
// file lacks entirely holds nothing to import and is no fault.
template <std::size_t N>
void FindMissingColumns(DBControl& db, const QStringList& tablesInFile,
                        const LegacyTable (&family)[N], QStringList& faults) {
    for (const LegacyTable& table : family) {
        if (!HasName(tablesInFile, Name(table.name)))
            continue;
        const QStringList present = ColumnNames(db, Name(table.name));
        QStringList missing;
        for (const ColumnInfo& column : *table.columns) {
            if (!HasName(present, Name(column.name)))
                missing << Name(column.name);
        }
        if (table.conditionColumn && !HasName(present, QLatin1String(table.conditionColumn)))
            missing << QLatin1String(table.conditionColumn);
        if (!missing.isEmpty())
            faults << QStringLiteral("table %1 lacks the column%2 %3")
                          .arg(Name(table.name), missing.size() == 1 ? "" : "s",
                               missing.join(QStringLiteral(", ")));
    }
}

// What the file holds for the profile, counted with the loads' own conditions.
struct LegacyContents {
    bool hasContacts = false;
    bool hasSchedule = false;
    long contacts = 0;
    long schedule = 0;
    long liveContacts = 0;
    long liveSchedule = 0;
    QStringList profiles;  // the profiles the file holds records of
};

long CountRows(DBControl& db, const QString& table, const QString& condition) {
    return Query(db, QStringLiteral("select count(*) from %1 where %2").arg(table, condition))
        .value(0)
        .value(0)
        .toLongLong();
}

// Opens the file as a store of the previous generation and checks that the
// loads can read it; Failure saying what is wrong otherwise.
LegacyContents InspectLegacyStore(const QString& path, int profile) {
    const QFileInfo file(path);
    if (!file.exists())
        throw Failure(QStringLiteral("%1: no such file").arg(path));
    if (file.isDir())
        throw Failure(QStringLiteral("%1 is a folder; import-legacy reads a store file").arg(path));
    if (!file.isReadable())
        throw Failure(QStringLiteral("%1: cannot read the file (permission denied)").arg(path));
    PimsDBManager manager(path, DBControl::kLegacyConnection);
    DBControl& db = *manager.GetDBControl();
    if (!db.isOpen())
        throw Failure(NotAStoreMessage(path, QStringLiteral("an SQLite store"), db.lastError()));
    const QStringList tablesInFile = TableNames(db);
    LegacyContents contents;
    contents.hasContacts = HasName(tablesInFile, Name(tables::Contacts));
    contents.hasSchedule = HasName(tablesInFile, Name(tables::Calendars));
    if (!contents.hasContacts && !contents.hasSchedule)
        throw Failure(QStringLiteral("%1 holds neither a Contacts nor a Calendars table: not a "
                                     "store of the previous generation")
                          .arg(path));
    QStringList faults;
    FindMissingColumns(db, tablesInFile, kContactTables, faults);
    FindMissingColumns(db, tablesInFile, kScheduleTables, faults);
    if (!faults.isEmpty())
        throw Failure(QStringLiteral("%1 cannot be imported: %2")
                          .arg(path, faults.join(QStringLiteral("; "))));

    // The loads' conditions: the profile, live rows as is_deleted = '0', and
    // for the schedule its calendar_type.
    const QString ofProfile = QStringLiteral("profile_id = %1").arg(profile);
    const QString live = QStringLiteral(" and is_deleted = '0'");
    const QString scheduleOfProfile =
        QStringLiteral("%1 and calendar_type = %2").arg(ofProfile).arg(calendar_kind::kSchedule);
    QStringList profileQueries;
    if (contents.hasContacts) {
        contents.contacts = CountRows(db, "Contacts", ofProfile);
        contents.liveContacts = CountRows(db, "Contacts", ofProfile + live);
        profileQueries << QStringLiteral("select profile_id from Contacts");
    }
    if (contents.hasSchedule) {
        contents.schedule = CountRows(db, "Calendars", scheduleOfProfile);
        contents.liveSchedule = CountRows(db, "Calendars", scheduleOfProfile + live);
        profileQueries << QStringLiteral(
                              "select profile_id from Calendars where calendar_type = %1")
                              .arg(calendar_kind::kSchedule);
    }
    for (const auto& row : Query(
             db, profileQueries.join(QStringLiteral(" union ")) + QStringLiteral(" order by 1"))) {
        if (!row.value(0).isNull())
            contents.profiles << row.value(0).toString();
    }
    return contents;
}

// Whether two paths name the same file.
bool SameFile(const QString& a, const QString& b) {
    struct stat first = {};
    struct stat second = {};
    return stat(QFile::encodeName(a).constData(), &first) == 0 &&
           stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Removes the records whose obj_uid is in `held`, adding the uids of those
// kept, so a uid the file itself repeats comes once; the number removed.
template <class Collection>
int SkipHeld(Collection& records, QSet<QString>& held) {
    int skipped = 0;
    for (int i = 0; i < records.GetCount();) {
        const QString uid = records.GetAt(i)->obj_uid.ToQString();
        if (uid.isEmpty()) {
            ++i;
        } else if (held.contains(uid)) {
            records.Delete(i);
            ++skipped;
        } else {
            held.insert(uid);
            ++i;
        }
    }
    return skipped;
}

// The stored ids of the saved records that came from the old file's trash.
template <class Collection>
CStringArray TrashedIds(Collection& records) {
    CStringArray ids;
    for (int i = 0; i < records.GetCount(); ++i) {
        if (records.GetAt(i)->is_deleted != 0)
            ids.Add(CString(QString::number(records.GetAt(i)->id)));
    }
    return ids;
}

QString Entries(long count) {
    return QStringLiteral("%1 schedule entr%2").arg(count).arg(count == 1 ? "y" : "ies");
}

}  // namespace

int ImportLegacy(const QStringList& args) {
    CommandLine cli("import-legacy",
                    "Reads the contacts and schedule entries of one profile from a store file of "
                    "the previous generation and saves them into the current store. Records whose "
                    "obj_uid the target profile already holds are skipped (so importing a file "
                    "again adds only what is new); a file that lacks a table's columns is refused "
                    "with their names.",
                    "FILE");
    cli.AddOption(QCommandLineOption("profile", "The profile to read from the file.", "N"));
    cli.AddOption(QCommandLineOption(
        "into",
        "The profile to store into (default: --profile); not the same profile of the "
        "same store as the file.",
        "PROFILE"));
    cli.AddOption(QCommandLineOption(
        "all", "Include records in the old file's trash; they arrive in the trash."));
    if (!cli.Parse(args, 1, 1))
        return kOk;
    if (!cli.IsSet("profile"))
        throw UsageError("--profile N is required");
    const int from = CommandLine::Number(cli.Value("profile"), "--profile", 0);
    const int into = cli.IsSet("into") ? CommandLine::Number(cli.Value("into"), "--into", 0) : from;
    const QString path = QFileInfo(cli.Positional().first()).absoluteFilePath();
    const bool withTrash = cli.IsSet("all");
    if (from == into && SameFile(path, PimsDBManager::StorePath()))
        throw UsageError(QStringLiteral("%1 is the store itself: importing its profile %2 into "
                                        "profile %2 would copy every record onto itself")
                             .arg(path)
                             .arg(from));
    const LegacyContents contents = InspectLegacyStore(path, from);
    RequireStore();

    const long expectedContacts = withTrash ? contents.contacts : contents.liveContacts;
    const long expectedSchedule = withTrash ? contents.schedule : contents.liveSchedule;
    if (expectedContacts == 0 && expectedSchedule == 0) {
        const long trashed =
            contents.contacts - contents.liveContacts + contents.schedule - contents.liveSchedule;
        const QString held = contents.profiles.isEmpty()
                                 ? QStringLiteral("it holds no records of any profile")
                                 : QStringLiteral("it holds records of profile %1")
                                       .arg(contents.profiles.join(QStringLiteral(", ")));
        throw Failure(QStringLiteral("%1 holds no contacts or schedule entries of profile %2%3; %4")
                          .arg(path)
                          .arg(from)
                          .arg(!withTrash && trashed > 0
                                   ? QStringLiteral(" outside its trash (%1 in the trash; --all "
                                                    "imports those)")
                                         .arg(trashed)
                                   : QString())
                          .arg(held));
    }

    const int mode = withTrash ? 1 : 0;
    CContacts contacts;
    CCalendars schedule;
    const long contactRows = contents.hasContacts ? contacts.OpenFromLegacyDB(from, mode, path) : 0;
    const long scheduleRows =
        contents.hasSchedule ? schedule.OpenFromLegacyDB(from, calendar_kind::kSchedule, mode, path)
                             : 0;
    if (contactRows != expectedContacts || scheduleRows != expectedSchedule)
        throw Failure(QStringLiteral("%1: reading profile %2 failed (read %3 of %4 contacts and %5 "
                                     "of %6 schedule entries)")
                          .arg(path)
                          .arg(from)
                          .arg(contactRows)
                          .arg(expectedContacts)
                          .arg(scheduleRows)
                          .arg(expectedSchedule));
    PrintErr(QStringLiteral("read %1 contact(s) and %2 of profile %3\n")
                 .arg(contactRows)
                 .arg(Entries(scheduleRows))
                 .arg(from));

    int skippedContacts = 0;
    int skippedSchedule = 0;
    {
        PimsDBManager manager;
        DBControl& db = *manager.GetDBControl();
        QSet<QString> contactUids = ObjUids(db, "Contacts", into);
        QSet<QString> calendarUids = ObjUids(db, "Calendars", into);
        skippedContacts = SkipHeld(contacts, contactUids);
        skippedSchedule = SkipHeld(schedule, calendarUids);
    }

    const long savedContacts =
        SaveWithProgress(contacts, "contacts", [&] { return contacts.SaveToDB(into, 0, false); });
    const long savedItems =
        SaveWithProgress(schedule, "schedule", [&] { return schedule.SaveToDB(into, false); });
    CStringArray trashedContacts = TrashedIds(contacts);
    CStringArray trashedItems = TrashedIds(schedule);
    const INT_PTR contactsToTrash = trashedContacts.GetSize();
    const INT_PTR itemsToTrash = trashedItems.GetSize();
    if (contactsToTrash > 0)
        contacts.TrashFromDB(trashedContacts, into);
    if (itemsToTrash > 0)
        schedule.TrashFromDB(0, trashedItems, into);

    QString report = QStringLiteral("imported %1 contact(s) and %2 into profile %3\n")
                         .arg(savedContacts)
                         .arg(Entries(savedItems))
                         .arg(into);
    if (contactsToTrash + itemsToTrash > 0)
        report += QStringLiteral("  into the trash, as in the file: %1 contact(s) and %2\n")
                      .arg(contactsToTrash)
                      .arg(Entries(itemsToTrash));
    if (skippedContacts + skippedSchedule > 0)
        report += QStringLiteral(
                      "skipped %1 contact(s) and %2 already in profile %3 (same "
                      "obj_uid)\n")
                      .arg(skippedContacts)
                      .arg(Entries(skippedSchedule))
                      .arg(into);
    PrintOut(report);
    return kOk;
}

}  // namespace zpdata
