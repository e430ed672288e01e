// zpdata: the command-line tool of ZPDataMgr. It uses only the library's
// exported interface, as a host program does.
//
//   zpdata init        lay down the schema script and create the store
//   zpdata info        where the store is, and each table with its row count
//
// Exit status: 0 success, 1 failure, 2 wrong usage.
#include <ZPDataMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "zpdata: %s\n", message.toUtf8().constData());
    return 1;
}

int Usage(const QString& message) {
    std::fprintf(stderr, "zpdata: %s\nTry 'zpdata --help'.\n", message.toUtf8().constData());
    return 2;
}

void Print(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

const char kHelp[] =
    "Usage: zpdata COMMAND [OPTIONS]\n"
    "\n"
    "Inspect and fill the ZPDataMgr store below the local application-data folder\n"
    "($XDG_DATA_HOME, or ~/.local/share).\n"
    "\n"
    "Commands:\n"
    "  init    put the schema script in place when missing and create the store\n"
    "  info    print where the store is, and each table with its row count\n"
    "\n"
    "Run 'zpdata COMMAND --help' for a command's options.\n";

// Lays the schema script into the application-data folder when it is missing.
bool EnsureSchemaScript(QString& error) {
    const QString target = PimsDBManager::SchemaScriptPath();
    if (target.isEmpty()) {
        error = QStringLiteral("the application-data folder is unknown (set HOME or XDG_DATA_HOME)");
        return false;
    }
    if (QFileInfo::exists(target)) return true;
    QFileInfo(target).absoluteDir().mkpath(QStringLiteral("."));
    QFile source(QStringLiteral(":/schema/create_table.sql"));
    QFile out(target);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(source.readAll()) < 0) {
        error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

bool WantsHelp(const QStringList& args) {
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

int CommandInit(const QStringList& args) {
    if (WantsHelp(args)) {
        Print(QStringLiteral("Usage: zpdata init\n\nPuts the schema script into the "
                             "application-data folder when it is missing there and creates "
                             "the store with all its tables.\n"));
        return 0;
    }
    if (!args.isEmpty()) return Usage(QStringLiteral("init: unexpected argument '%1'").arg(args[0]));
    QString error;
    if (!EnsureSchemaScript(error)) return Fail(error);
    PimsDBManager manager;
    if (!manager.GetDBControl()->isOpen())
        return Fail(QStringLiteral("cannot open the store %1").arg(PimsDBManager::StorePath()));
    if (!PimsDBManager::s_bTablesCreated)
        return Fail(QStringLiteral("the schema script %1 did not run through: %2")
                        .arg(PimsDBManager::SchemaScriptPath(),
                             manager.GetDBControl()->lastError()));
    Print(QStringLiteral("store ready: %1\n").arg(PimsDBManager::StorePath()));
    return 0;
}

int CommandInfo(const QStringList& args) {
    if (WantsHelp(args)) {
        Print(QStringLiteral("Usage: zpdata info\n\nPrints where the store and the schema "
                             "script are, and each table of the store with its row count.\n"));
        return 0;
    }
    if (!args.isEmpty()) return Usage(QStringLiteral("info: unexpected argument '%1'").arg(args[0]));
    QString error;
    if (!EnsureSchemaScript(error)) return Fail(error);
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    if (!db->isOpen())
        return Fail(QStringLiteral("cannot open the store %1").arg(PimsDBManager::StorePath()));
    QList<QList<QVariant>> tables;
    db->execQuery(QStringLiteral("select name from sqlite_master where type='table' and name "
                                 "not like 'sqlite_%' order by name"),
                  tables);
    Print(QStringLiteral("store:  %1\nschema: %2\n\n")
              .arg(PimsDBManager::StorePath(), PimsDBManager::SchemaScriptPath()));
    Print(QStringLiteral("%1 %2\n").arg(QStringLiteral("table"), -26).arg(QStringLiteral("rows")));
    for (const auto& row : tables) {
        const QString name = row.value(0).toString();
        QList<QVariant> count;
        // Names come from the store's own catalogue; quote them as identifiers.
        db->execQuery(QStringLiteral("select count(*) from \"%1\"")
                          .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                      count);
        Print(QStringLiteral("%1 %2\n").arg(name, -26).arg(count.value(0).toLongLong()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return Usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("help")) {
        Print(QString::fromUtf8(kHelp));
        return 0;
    }
    if (command == QStringLiteral("init")) return CommandInit(args);
    if (command == QStringLiteral("info")) return CommandInfo(args);
    return Usage(QStringLiteral("unknown command '%1'").arg(command));
}
