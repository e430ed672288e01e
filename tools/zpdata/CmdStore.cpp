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
void EnsureSchemaScript() {
    const QString target = PimsDBManager::SchemaScriptPath();
    if (target.isEmpty())
        throw Failure(
            QStringLiteral("the application-data folder is unknown (set HOME or XDG_DATA_HOME)"));
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile source(QStringLiteral(":/schema/create_table.sql"));
    QFile out(target);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(source.readAll()) < 0)
        throw Failure(QStringLiteral("cannot write the schema script %1").arg(target));
}
}  // namespace

QString NotAStoreMessage(const QString& path, const QString& what, const QString& why) {
    // A reason that came from SQLite carries Qt's driver words after SQLite's own.
    static const QRegularExpression driverWords(
        QStringLiteral("\\s*(Unable to [a-z ]+|Error opening database)$"));
    const QRegularExpressionMatch fromSqlite = driverWords.match(why);
    const QString reason =
        fromSqlite.hasMatch()
            ? QStringLiteral("SQLite says: ") + why.left(fromSqlite.capturedStart()).trimmed()
            : why;
    return QStringLiteral("%1: not %2%3")
        .arg(path, what, reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
}

void RequireStore() {
    EnsureSchemaScript();
    const QString path = PimsDBManager::StorePath();
    const QFileInfo file(path);
    if (file.isDir())
        throw Failure(QStringLiteral("%1 is a folder where the store file belongs").arg(path));
    if (file.exists() && !file.isReadable())
        throw Failure(QStringLiteral("cannot read the store %1 (permission denied)").arg(path));
    PimsDBManager manager;
    if (!manager.GetDBControl()->isOpen()) {
        const QString why = manager.GetDBControl()->lastError();
        if (!file.exists() || why.isEmpty())
            throw Failure(QStringLiteral("cannot open the store %1%2")
                              .arg(path, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        throw Failure(NotAStoreMessage(path, QStringLiteral("a ZPDataMgr store"), why));
    }
    if (!PimsDBManager::s_bTablesCreated)
        throw Failure(
            QStringLiteral("the schema script %1 did not run through on the store: %2")
                .arg(PimsDBManager::SchemaScriptPath(), manager.GetDBControl()->lastError()));
}

int Init(const QStringList& args) {
    CommandLine cli(QStringLiteral("init"),
                    QStringLiteral("Puts the schema script into the application-data folder when "
                                   "it is missing there and creates the store."));
    if (!cli.Parse(args))
        return kOk;
    RequireStore();
    PrintOut(QStringLiteral("store ready: %1\n").arg(PimsDBManager::StorePath()));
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
    PimsDBManager manager;
    DBControl* db = manager.GetDBControl();
    QList<QList<QVariant>> tables;
    db->execQuery(QStringLiteral("select name from sqlite_master where type='table' and name "
                                 "not like 'sqlite_%' order by name"),
                  tables);
    QJsonArray json;
    Table table({QStringLiteral("table"), QStringLiteral("rows")});
    for (const auto& row : tables) {
        const QString name = row.value(0).toString();
        QList<QVariant> count;
        // The names come from the store's own catalogue; quoted as identifiers all the same.
        db->execQuery(QStringLiteral("select count(*) from %1").arg(Identifier(name)), count);
        const qlonglong rows = count.value(0).toLongLong();
        table.AddRow({name, QString::number(rows)});
        json.append(QJsonObject{{QStringLiteral("table"), name}, {QStringLiteral("rows"), rows}});
    }
    if (cli.Json()) {
        PrintJson(json);
    } else {
        PrintOut(QStringLiteral("store:  %1\nschema: %2\n\n")
                     .arg(PimsDBManager::StorePath(), PimsDBManager::SchemaScriptPath()));
        PrintOut(table.Render());
    }
    return kOk;
}

}  // namespace zpdata
