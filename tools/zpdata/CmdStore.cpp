// init and info, and the check every command makes before it uses the store.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Output.h"
#include "Commands.h"
#include "StoreQueries.h"

namespace zpdata {

namespace {
// Copies the built-in schema script to the path the manager uses, only when no file is there yet;
// an existing script is never overwritten.
void EnsureSchemaScript() {
    const QString target = PimsDBManager::SchemaScriptPath();
    if (target.isEmpty())
        throw Failure(
            QStringLiteral("the application-data folder is unknown (set HOME or XDG_DATA_HOME)"));
    if (QFileInfo::exists(target))
        return;
    private_files::MakeFolders(QFileInfo(target).absolutePath());
    QFile source(QStringLiteral(":/schema/create_table.sql"));
    QFile out(target);
    // NewOnly makes the open fail if a file appeared at the path in the meantime; the new file
    // gets owner-only permissions, and a failure to open either file or to write throws.
    if (!source.open(QIODevice::ReadOnly) ||
        !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, private_files::kOwnerOnly) ||
        out.write(source.readAll()) < 0)
        throw Failure(QStringLiteral("cannot write the schema script %1").arg(target));
}
// The store holds a person's data: say so when other users can read or
// change it (a store made by an earlier release, or copied with other modes).
void WarnWhenOthersCanReach(const QString& store) {
    const bool readable = private_files::ReadableByOthers(store);
    const bool writable = private_files::WritableByOthers(store);
    if (!readable && !writable)
        return;
    // Both flags give "read and changed", and only one flag gives "read" or "changed".
    const QString what = readable && writable ? QStringLiteral("read and changed")
                         : readable           ? QStringLiteral("read")
                                              : QStringLiteral("changed");
    PrintErr(QStringLiteral("warning: the store %1 can be %2 by other users (mode %3); "
                            "`chmod 600 %1` makes it yours alone\n")
                 .arg(store, what)
                 .arg(private_files::ModeOf(store), 4, 8, QLatin1Char('0')));
}

}  // namespace

QString NotAStoreMessage(const QString& path, const QString& what, const QString& why) {
    // A reason that came from SQLite carries Qt's driver words after SQLite's own.
    static const QRegularExpression driverWords(
        QStringLiteral("\\s*(Unable to [a-z ]+|Error opening database)$"));
    // For example, "file is not a database Unable to open database" matches from the space before
    // "Unable", so the reason becomes "SQLite says: file is not a database".
    const QRegularExpressionMatch fromSqlite = driverWords.match(why);
    const QString reason =
        fromSqlite.hasMatch()
            ? QStringLiteral("SQLite says: ") + why.left(fromSqlite.capturedStart()).trimmed()
            : why;
    // An empty reason adds no parentheses, which gives "PATH: not WHAT".
    return QStringLiteral("%1: not %2%3")
        .arg(path, what, reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
}

int RequireStore() {
    // The schema script is put in place before any manager is created.
    EnsureSchemaScript();
    const QString path = PimsDBManager::StorePath();
    const QFileInfo file(path);
    // A folder at the store's path is reported before any open, with a plain message.
    if (file.isDir())
        throw Failure(QStringLiteral("%1 is a folder where the store file belongs").arg(path));
    // A missing file passes this check; only a file that exists but cannot be read stops here.
    if (file.exists() && !file.isReadable())
        throw Failure(QStringLiteral("cannot read the store %1 (permission denied)").arg(path));
    PimsDBManager manager;
    if (!manager.GetDBControl()->isOpen()) {
        // SQLite's own reason means the file is something else; the manager's
        // reasons (a newer layout, a schema script others can change, ...) are
        // told as they are.
        const QString why = manager.LastError();
        const QString fromSqlite = manager.GetDBControl()->lastError();
        // The file must exist and the manager's reason must equal SQLite's for the "not a store"
        // message; a missing file or a manager's own reason gets the general message.
        if (file.exists() && !fromSqlite.isEmpty() && why == fromSqlite)
            throw Failure(NotAStoreMessage(path, QStringLiteral("a ZPDataMgr store"), why));
        throw Failure(QStringLiteral("cannot open the store %1%2")
                          .arg(path, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    // An open store whose tables were not created fails with the manager's reason.
    if (!PimsDBManager::s_bTablesCreated)
        throw Failure(manager.LastError());
    // Init treats a value of 0 or more as a layout upgrade, so a negative value means no upgrade
    // took place.
    return manager.UpgradedFrom();
}

int Init(const QStringList& args) {
    CommandLine cli(QStringLiteral("init"),
                    QStringLiteral("Puts the schema script into the application-data folder when "
                                   "it is missing there and creates the store."));
    if (!cli.Parse(args))
        return kOk;
    // This is read before RequireStore, which may create the file, so that a new store is reported
    // as ready rather than upgraded.
    const bool existed = QFileInfo::exists(PimsDBManager::StorePath());
    const int upgradedFrom = RequireStore();
    if (existed && upgradedFrom >= 0) {
        PrintOut(QStringLiteral("store upgraded from layout version %1 to %2: %3\n")
                     .arg(upgradedFrom)
                     .arg(migrations::CurrentVersion())
                     .arg(PimsDBManager::StorePath()));
    } else {
        PrintOut(QStringLiteral("store ready: %1\n").arg(PimsDBManager::StorePath()));
    }
    return kOk;
}

int Info(const QStringList& args) {
    CommandLine cli(
        QStringLiteral("info"),
        QStringLiteral("Prints where the store is, and each table with its row count."));
    cli.AddJsonOption();
    if (!cli.Parse(args))
        return kOk;
    RequireStore();
    // The check runs after RequireStore, so the store file exists by then.
    WarnWhenOthersCanReach(PimsDBManager::StorePath());
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    QList<QList<QVariant>> tables;
    // The store's own tables are listed in name order; the names that begin with sqlite_ are left
    // out.
    if (!db->execQuery(QStringLiteral("select name from sqlite_master where type='table' and name "
                                      "not like 'sqlite_%' order by name"),
                       tables))
        throw Failure(QStringLiteral("cannot list the store's tables: %1").arg(db->lastError()));
    QJsonArray json;
    Table table({QStringLiteral("table"), QStringLiteral("rows")});
    for (const auto& row : tables) {
        const QString name = row.value(0).toString();
        QList<QVariant> count;
        // The names come from the store's own catalogue; quoted as identifiers all the same.
        if (!db->execQuery(QStringLiteral("select count(*) from %1").arg(Identifier(name)), count))
            throw Failure(
                QStringLiteral("cannot count the rows of %1: %2").arg(name, db->lastError()));
        // The count is the first column of the single row; if the result is empty, value(0) gives
        // an invalid variant, which reads as 0.
        const qlonglong rows = count.value(0).toLongLong();
        table.AddRow({name, QString::number(rows)});
        json.append(QJsonObject{{QStringLiteral("table"), name}, {QStringLiteral("rows"), rows}});
    }
    if (cli.Json()) {
        PrintJson(json);
    } else {
        // The paths and the layout version appear only in the text form; JSON carries only the
        // table list.
        PrintOut(QStringLiteral("store:  %1\nschema: %2\nlayout: version %3\n\n")
                     .arg(PimsDBManager::StorePath(), PimsDBManager::SchemaScriptPath())
                     .arg(migrations::StoredVersion(*db)));
        PrintOut(table.Render());
    }
    return kOk;
}

}  // namespace zpdata
