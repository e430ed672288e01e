// zpdata: the command-line tool of ZPDataMgr. It uses only the library's
// exported interface, as a host program does.
//
// Exit status: 0 success, 1 failure, 2 wrong usage. Output for machines goes
// to standard output, messages to standard error.
#include <QCoreApplication>

#include <functional>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"

namespace {

// One row of the dispatch table: name is matched exactly against the first argument, summary is
// shown in the help text, and run receives the arguments after the name and returns the exit
// status.
struct Command {
    const char* name;
    const char* summary;
    std::function<int(const QStringList&)> run;
};

// Help lists the commands in this order, and Find returns the first row whose name matches.
const Command kCommands[] = {
    {"init", "lay down the schema script and create the store", zpdata::Init},
    {"info", "where the store is, and each table with its row count", zpdata::Info},
    {"demo", "fill a profile with a realistic sample and show it", zpdata::Demo},
    {"contacts", "list the contacts of a profile", zpdata::Contacts},
    {"groups", "list the contact groups of a profile", zpdata::Groups},
    {"calendar", "list the schedule entries, to-dos or memos of a profile", zpdata::Calendar},
    {"messages", "list the text or e-mail messages of a profile", zpdata::Messages},
    {"outlook-log", "list an Outlook identifier log", zpdata::OutlookLog},
    {"backups", "list the sync backup history", zpdata::Backups},
    {"import-legacy", "import contacts and schedule entries from an old store file",
     zpdata::ImportLegacy},
    {"trash", "move contacts or calendar items to the trash", zpdata::Trash},
    {"delete", "delete contacts or calendar items", zpdata::Delete},
    {"lookup", "list the contacts having a telephone number", zpdata::Lookup},
    {"duplicates", "list groups of contacts that are likely one person", zpdata::Duplicates},
    {"merge", "merge contacts into the first one, the others to the trash", zpdata::Merge},
    {"export", "write contacts as vCard or calendar items as iCalendar", zpdata::Export},
    {"import", "read vCard or iCalendar files or vdir folders into a profile", zpdata::Import},
    {"agenda", "the occurrences of schedule entries in a range of days", zpdata::Agenda},
    {"sync", "sync a profile both ways with a CardDAV/CalDAV server", zpdata::Sync},
};

QString Help() {
    QString text = QStringLiteral(
        "Usage: zpdata COMMAND [OPTIONS]\n"
        "       zpdata --version\n\n"
        "Inspect and fill the ZPDataMgr store below the local application-data folder\n"
        "($XDG_DATA_HOME, or ~/.local/share).\n\nCommands:\n");
    // The negative field width left-aligns each name in 14 columns, so "init" is followed by ten
    // spaces before the summary's separating space.
    for (const Command& command : kCommands)
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromLatin1(command.name), -14)
                    .arg(QString::fromLatin1(command.summary));
    text += QStringLiteral("\nRun 'zpdata COMMAND --help' for a command's options.\n");
    return text;
}

// The search is a linear, case-sensitive comparison over the table, giving nullptr when no name
// matches.
const Command* Find(const QString& name) {
    for (const Command& command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Dropping the program name leaves the command name first, followed by that command's options.
    QStringList args = app.arguments().mid(1);
    // Messages name the command they come from, and wrong usage points to its own help.
    QString prefix = QStringLiteral("zpdata");
    QString helpCall = QStringLiteral("zpdata --help");
    try {
        if (args.isEmpty())
            throw zpdata::UsageError(QStringLiteral("no command given"));
        // Taking the name off the list means each command sees only its own options.
        const QString name = args.takeFirst();
        // Help and version are checked before the table lookup, so they work without being
        // commands themselves.
        if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
            name == QLatin1String("help")) {
            zpdata::PrintOut(Help());
            return zpdata::kOk;
        }
        if (name == QLatin1String("--version") || name == QLatin1String("-V")) {
            zpdata::PrintOut(QStringLiteral("zpdata %1\n").arg(QLatin1String(ZPDATA_VERSION)));
            return zpdata::kOk;
        }
        const Command* command = Find(name);
        if (command == nullptr)
            throw zpdata::UsageError(QStringLiteral("unknown command '%1'").arg(name));
        // The prefix and help hint change only once the command is known, so an empty or unknown
        // command is reported as "zpdata: ..." and points to the general help.
        prefix = QStringLiteral("zpdata %1").arg(name);
        helpCall = QStringLiteral("zpdata %1 --help").arg(name);
        // Any UsageError or Failure the command throws is reported below under its own name, for
        // example "zpdata sync: ...".
        return command->run(args);
    } catch (const zpdata::UsageError& error) {
        // A usage message gets a second line pointing to the help, such as "Try 'zpdata sync
        // --help'.".
        zpdata::PrintErr(
            QStringLiteral("%1: %2\nTry '%3'.\n")
                .arg(prefix, zpdata::Printable(QString::fromStdString(error.what())), helpCall));
        return zpdata::kUsage;
    } catch (const zpdata::Failure& error) {
        // A Failure comes from arguments that were accepted, so its message carries no pointer to
        // the help.
        zpdata::PrintErr(QStringLiteral("%1: %2\n")
                             .arg(prefix, zpdata::Printable(QString::fromStdString(error.what()))));
        return zpdata::kFailure;
    }
}
