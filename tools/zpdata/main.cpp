// zpdata: the command-line tool of ZPDataMgr. It uses only the library's
// exported interface, as a host program does.
//
// Exit status: 0 success, 1 failure, 2 wrong usage. Output for machines goes
// to standard output, messages to standard error.
#include <QCoreApplication>

#include <functional>

#include "Cli.h"
#include "Commands.h"

namespace {

struct Command {
    const char* name;
    const char* summary;
    std::function<int(const QStringList&)> run;
};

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
    {"export", "write contacts as vCard or calendar items as iCalendar", zpdata::Export},
    {"import", "read vCard or iCalendar files or vdir folders into a profile", zpdata::Import},
    {"agenda", "the occurrences of schedule entries in a range of days", zpdata::Agenda},
};

QString Help() {
    QString text = QStringLiteral(
        "Usage: zpdata COMMAND [OPTIONS]\n\n"
        "Inspect and fill the ZPDataMgr store below the local application-data folder\n"
        "($XDG_DATA_HOME, or ~/.local/share).\n\nCommands:\n");
    for (const Command& command : kCommands)
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromLatin1(command.name), -14)
                    .arg(QString::fromLatin1(command.summary));
    text += QStringLiteral("\nRun 'zpdata COMMAND --help' for a command's options.\n");
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (args.isEmpty())
            throw zpdata::UsageError(QStringLiteral("no command given"));
        const QString name = args.takeFirst();
        if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
            name == QLatin1String("help")) {
            zpdata::PrintOut(Help());
            return zpdata::kOk;
        }
        for (const Command& command : kCommands) {
            if (name == QLatin1String(command.name))
                return command.run(args);
        }
        throw zpdata::UsageError(QStringLiteral("unknown command '%1'").arg(name));
    } catch (const zpdata::UsageError& error) {
        zpdata::PrintErr(QStringLiteral("zpdata: %1\nTry 'zpdata --help'.\n")
                             .arg(QString::fromStdString(error.what())));
        return zpdata::kUsage;
    } catch (const zpdata::Failure& error) {
        zpdata::PrintErr(QStringLiteral("zpdata: %1\n").arg(QString::fromStdString(error.what())));
        return zpdata::kFailure;
    }
}
