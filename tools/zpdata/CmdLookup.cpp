// Who has a number, and which contacts are likely one person.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"

namespace zpdata {

namespace {

// lookup, duplicates and merge all use this option; it names the country whose national numbers,
// written without a country prefix, are meant.
void AddRegionOption(CommandLine& cli) {
    cli.AddOption(QCommandLineOption(
        "region",
        "The country whose national numbers are meant (ISO code such as DE); default: the "
        "locale's country.",
        "CC"));
}

// Without --region, lookup::DefaultRegion is used unchecked. A given value goes through
// lookup::RegionCode, and an empty result makes it a usage error that quotes the value as typed.
QString Region(const CommandLine& cli) {
    if (!cli.IsSet("region"))
        return lookup::DefaultRegion();
    const QString region = lookup::RegionCode(cli.Value("region"));
    if (region.isEmpty())
        throw UsageError(QStringLiteral("--region takes a two-letter country code such as DE, "
                                        "not '%1'")
                             .arg(cli.Value("region")));
    return region;
}

// The JSON form keeps ids as numbers; IdTexts gives decimal strings for joining in table cells and
// messages.
QJsonArray IdsJson(const QList<int>& ids) {
    QJsonArray array;
    for (int id : ids) array.append(id);
    return array;
}

QStringList IdTexts(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids) texts << QString::number(id);
    return texts;
}

}  // namespace

// The region is resolved before RequireStore, so a bad --region fails without needing the store.
// No match is not an error: an empty table or array is printed with kOk. Only a false return from
// LookupNumber fails, with its error text.
int Lookup(const QStringList& args) {
    CommandLine cli("lookup", "Lists the live contacts having NUMBER, however either is written.",
                    "NUMBER");
    cli.AddProfileOption();
    AddRegionOption(cli);
    cli.AddJsonOption();
    if (!cli.Parse(args, 1, 1))
        return kOk;
    const int profile = cli.Profile();
    const QString region = Region(cli);
    RequireStore();
    QList<lookup::NumberMatch> matches;
    QString error;
    if (!lookup::LookupNumber(profile, cli.Positional().first(), region, matches, &error))
        throw Failure(QStringLiteral("cannot look the number up: %1").arg(error));
    QJsonArray json;
    Table table({"id", "name", "number"});
    for (const lookup::NumberMatch& match : matches) {
        json.append(
            QJsonObject{{"id", match.contactId}, {"name", match.name}, {"number", match.number}});
        table.AddRow({QString::number(match.contactId), match.name, match.number});
    }
    // Both forms are built row by row, and only the one chosen by the JSON option is printed.
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

int Duplicates(const QStringList& args) {
    CommandLine cli("duplicates",
                    "Lists groups of live contacts that are likely one person, with the reasons: "
                    "the same number or e-mail; contacts sharing only a name are a separate, "
                    "name-only suggestion.");
    cli.AddProfileOption();
    AddRegionOption(cli);
    cli.AddJsonOption();
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const QString region = Region(cli);
    RequireStore();
    QList<lookup::DuplicateGroup> groups;
    QString error;
    if (!lookup::FindDuplicates(profile, region, groups, &error))
        throw Failure(QStringLiteral("cannot look for duplicates: %1").arg(error));
    QJsonArray json;
    Table table({"ids", "kind", "reasons"});
    // Each group appears once in either output. The table marks name-only groups "name only" and
    // the others "same person", with the reasons joined by "; ".
    for (const lookup::DuplicateGroup& group : groups) {
        json.append(QJsonObject{{"ids", IdsJson(group.ids)},
                                {"reasons", QJsonArray::fromStringList(group.reasons)},
                                {"name_only", group.nameOnly}});
        table.AddRow({IdTexts(group.ids).join(", "), group.nameOnly ? "name only" : "same person",
                      group.reasons.join("; ")});
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

// At least two IDs are required, and each is parsed by CommandLine::Number before the store is
// required. The first ID is the contact that is kept. The merged contact is printed as JSON on a
// dry run as well as a real one.
int Merge(const QStringList& args) {
    CommandLine cli("merge",
                    "Merges the contacts into the first ID: it receives every number, e-mail, "
                    "URL, address, nickname, messenger, organization, event, comment and group "
                    "it lacks and the fuller name; the others go to the trash.",
                    "ID ID...");
    cli.AddProfileOption();
    AddRegionOption(cli);
    cli.AddOption(QCommandLineOption("dry-run", "Print the merged contact and change nothing."));
    if (!cli.Parse(args, 2, -1))
        return kOk;
    const int profile = cli.Profile();
    const QString region = Region(cli);
    QList<int> ids;
    for (const QString& id : cli.Positional()) ids.append(CommandLine::Number(id, "an ID", 1));
    RequireStore();
    const bool dryRun = cli.IsSet("dry-run");
    CContact merged;
    QString error;
    if (!lookup::MergeContacts(profile, ids, region, dryRun, merged, &error))
        throw Failure(error);
    PrintOut(QString::fromUtf8(QJsonDocument(ContactJson(merged)).toJson()));
    // QString::arg fills every %1, so ids 4 7 9 give "merged 7, 9 into 4; 7, 9 moved to the
    // trash".
    const QStringList others = IdTexts(ids.mid(1));
    PrintErr(dryRun ? QStringLiteral("dry run: nothing changed; %1 would be merged into %2\n")
                          .arg(others.join(", "))
                          .arg(ids.first())
                    : QStringLiteral("merged %1 into %2; %1 moved to the trash\n")
                          .arg(others.join(", "))
                          .arg(ids.first()));
    return kOk;
}

}  // namespace zpdata
