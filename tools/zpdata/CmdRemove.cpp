// trash and delete. The library's calls skip ids they may not change and
// answer 1 whatever happened, so the tool first finds out which of the ids the
// profile holds and reports per id what it did.
#include <ZPDataMgr.h>

#include <functional>

#include "Cli.h"
#include "Commands.h"
#include "StoreQueries.h"

namespace zpdata {

namespace {

using StoreCall = std::function<void(CStringArray& ids, int profile)>;

// Links a family name on the command line to the table and id column used to check which ids the
// profile holds, and to the library calls that trash or delete.
struct RecordFamily {
    const char* name;
    const char* table;
    const char* idColumn;
    StoreCall trash;
    StoreCall remove;
};

// The two families differ only in their names and calls; the calendar calls take 0 as their first
// argument.
const RecordFamily kFamilies[] = {
    {"contacts", "Contacts", "contact_id",
     [](CStringArray& ids, int profile) { CContacts().TrashFromDB(ids, profile); },
     [](CStringArray& ids, int profile) { CContacts().DeleteFromDB(ids, profile); }},
    {"calendar", "Calendars", "calendar_id",
     [](CStringArray& ids, int profile) { CCalendars().TrashFromDB(0, ids, profile); },
     [](CStringArray& ids, int profile) { CCalendars().DeleteFromDB(0, ids, profile); }},
};

// The match is exact and case-sensitive; any other name is a usage error.
const RecordFamily& FamilyNamed(const QString& name) {
    for (const RecordFamily& family : kFamilies) {
        if (name == QLatin1String(family.name))
            return family;
    }
    throw UsageError(QStringLiteral("unknown record family '%1' (contacts or calendar)").arg(name));
}

// The ids in the order given, each once.
QList<int> RecordIds(const QStringList& texts) {
    // The first occurrence sets the order, so "5 3 5" gives 5, 3; each text is turned into an id
    // by CommandLine::RecordId.
    QList<int> ids;
    for (const QString& text : texts) {
        const int id = CommandLine::RecordId(text);
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// "2 (3, 4)"
QString CountWithIds(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids) texts << QString::number(id);
    // For the ids 3 and 4 this gives "2 (3, 4)".
    return QStringLiteral("%1 (%2)").arg(ids.size()).arg(texts.join(QStringLiteral(", ")));
}

int Remove(const QStringList& args, bool trash) {
    const QString name = trash ? "trash" : "delete";
    CommandLine cli(name,
                    trash ? "Moves contacts or calendar items of a profile to the trash. Reports "
                            "per id what happened: trashed, already in the trash, or not found in "
                            "the profile; exits with 1 when none of the ids is in the profile."
                          : "Deletes contacts (with all their rows) or calendar items of a "
                            "profile, from the trash or not. Reports per id what happened: "
                            "deleted or not found in the profile; exits with 1 when none of the "
                            "ids is in the profile.",
                    "contacts|calendar ID...");
    cli.AddProfileOption();
    cli.TakeRecordIds();
    // At least two positional arguments are needed: the family and one id.
    if (!cli.Parse(args, 2, -1))
        return kOk;
    QStringList positional = cli.Positional();
    const RecordFamily& family = FamilyNamed(positional.takeFirst());
    const QList<int> ids = RecordIds(positional);
    const int profile = cli.Profile();
    RequireStore();

    // Holds each requested id that the profile has, mapped to whether it is already in the trash;
    // ids the profile lacks are absent.
    QHash<int, bool> held;
    {
        // The manager exists only for this lookup and is destroyed before the library calls below.
        PimsDBManager manager;
        held = ProfileRecords(*manager.GetDBControl(), family.table, family.idColumn, profile, ids);
    }
    QList<int> changed, alreadyTrashed, missing;
    // When deleting, the trash flag is ignored, so an item in the trash counts as changed and is
    // deleted.
    for (int id : ids) {
        if (!held.contains(id))
            missing << id;
        else if (trash && held.value(id))
            alreadyTrashed << id;
        else
            changed << id;
    }
    // The library is called only when at least one id is to change, with the ids as strings.
    if (!changed.isEmpty()) {
        CStringArray idTexts;
        for (int id : changed) idTexts.Add(CString(QString::number(id)));
        (trash ? family.trash : family.remove)(idTexts, profile);
    }

    // For example, trash contacts 3 4 9, with 4 in the trash and 9 missing, gives "trash contacts:
    // trashed 1 (3); already in the trash 1 (4); not found in profile 1: 1 (9)".
    QStringList report{QStringLiteral("%1 %2").arg(
        trash ? "trashed" : "deleted",
        changed.isEmpty() ? QStringLiteral("0") : CountWithIds(changed))};
    if (!alreadyTrashed.isEmpty())
        report << "already in the trash " + CountWithIds(alreadyTrashed);
    if (!missing.isEmpty())
        report << QStringLiteral("not found in profile %1: %2")
                      .arg(profile)
                      .arg(CountWithIds(missing));
    PrintErr(
        QStringLiteral("%1 %2: %3\n").arg(name, family.name, report.join(QStringLiteral("; "))));
    // An already-trashed id counts as found, so only a run where every id is missing ends with
    // kFailure.
    return missing.size() == ids.size() ? kFailure : kOk;
}

}  // namespace

int Trash(const QStringList& args) {
    return Remove(args, true);
}
int Delete(const QStringList& args) {
    return Remove(args, false);
}

}  // namespace zpdata
