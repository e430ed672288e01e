// sync: two-way sync of a profile with a CardDAV/CalDAV server, and --status.
// The password comes from --password-file (a file only its owner can read) or
// from ZPDATA_PASSWORD, never from the command line.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Progress.h"

namespace zpdata {

namespace {

// Installed only while dav::Sync runs; an interrupt asks the sync to stop, and Sync then returns a
// result marked as cancelled.
void OnInterrupt(int) {
    dav::CancelSync();
}

QString ReadPassword(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw Failure(QStringLiteral("the password file %1 does not exist").arg(path));
    // The permission check comes before the file is opened, so a password that others can reach is
    // never read.
    if (private_files::ReadableByOthers(path) || private_files::WritableByOthers(path))
        throw Failure(QStringLiteral("the password file %1 may be read or changed by other "
                                     "users; allow only its owner (chmod 600 %1)")
                          .arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read the password file %1").arg(path));
    // Only the first line is used, with its trailing line breaks removed, so "abc\r\n" gives
    // "abc"; spaces are kept, and an empty file gives no password.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

QUrl UrlOption(const QString& text, const QString& what) {
    // fromUserInput also accepts a bare host name and adds a scheme; a result with no host is
    // refused.
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() || url.host().isEmpty())
        throw UsageError(QStringLiteral("%1 is not a URL: '%2'").arg(what, text));
    // A user or password inside the URL is refused, so credentials reach the sync only through
    // --user and --password-file or the environment.
    if (!url.userInfo().isEmpty())
        throw UsageError(QStringLiteral("%1 must not carry a user or password; use --user and "
                                        "--password-file")
                             .arg(what));
    return url;
}

QString CountsLine(const QString& noun, const dav::CollectionResult& r) {
    const dav::Counts& c = r.counts;
    // For example: "contacts: up 2, down 0, deleted here 0, deleted there 1, conflicts 0 (URL)".
    QString line = QStringLiteral(
                       "%1: up %2, down %3, deleted here %4, deleted there %5, "
                       "conflicts %6")
                       .arg(noun)
                       .arg(c.up)
                       .arg(c.down)
                       .arg(c.deletedHere)
                       .arg(c.deletedThere)
                       .arg(c.conflicts);
    // Failed items are mentioned only when there are some.
    if (c.failed > 0)
        line += QStringLiteral(", left for the next sync %1").arg(c.failed);
    return line + QStringLiteral(" (%1)\n").arg(r.url.toDisplayString());
}

int Status(const CommandLine& cli) {
    RequireStore();
    std::vector<dav::CollectionRow> rows;
    QString error;
    if (!dav::SyncStatus(rows, &error))
        throw Failure(QStringLiteral("cannot read the sync bookkeeping: %1").arg(error));
    const TimeDisplay times = cli.Times();
    // JSON prints the list even when it is empty, and it gives last_sync in UTC ISO form, or null
    // when no sync has completed.
    if (cli.Json()) {
        QJsonArray list;
        for (const dav::CollectionRow& row : rows) {
            list.append(QJsonObject{
                {"profile", row.profileId},
                {"kind", row.kind == dav::Kind::kContacts ? "contacts" : "calendar"},
                {"url", row.url},
                {"last_sync", row.lastSync.isValid()
                                  ? QJsonValue(row.lastSync.toUTC().toString(Qt::ISODate))
                                  : QJsonValue()}});
        }
        PrintJson(list);
        return kOk;
    }
    if (rows.empty()) {
        PrintOut(QStringLiteral("no profile syncs with a server yet\n"));
        return kOk;
    }
    Table table({QStringLiteral("profile"), QStringLiteral("kind"), QStringLiteral("collection"),
                 QStringLiteral("last sync")});
    for (const dav::CollectionRow& row : rows) {
        table.AddRow({QString::number(row.profileId),
                      row.kind == dav::Kind::kContacts ? QStringLiteral("contacts")
                                                       : QStringLiteral("calendar"),
                      row.url,
                      row.lastSync.isValid() ? times.Moment(OleOf(row.lastSync))
                                             : QStringLiteral("not completed")});
    }
    PrintOut(table.Render());
    return kOk;
}

}  // namespace

int Sync(const QStringList& args) {
    CommandLine cli(QStringLiteral("sync"),
                    QStringLiteral("Syncs a profile's contacts and calendar items both ways with "
                                   "a CardDAV/CalDAV server. URL is the server (its address book "
                                   "and calendar are found from it) unless --addressbook and "
                                   "--calendar name them. The password is read from "
                                   "--password-file or ZPDATA_PASSWORD. A conflict keeps the "
                                   "later version; the other goes to the conflicts folder "
                                   "beside the store."),
                    QStringLiteral("URL"));
    cli.AddProfileOption();
    cli.AddOption(
        {QStringLiteral("user"), QStringLiteral("The login name."), QStringLiteral("NAME")});
    cli.AddOption({QStringLiteral("password-file"),
                   QStringLiteral("A file only its owner can read, holding the password on its "
                                  "first line."),
                   QStringLiteral("FILE")});
    cli.AddOption({QStringLiteral("addressbook"),
                   QStringLiteral("The address book's URL, instead of finding it."),
                   QStringLiteral("URL")});
    cli.AddOption({QStringLiteral("calendar"),
                   QStringLiteral("The calendar's URL, instead of finding it."),
                   QStringLiteral("URL")});
    cli.AddOption({QStringLiteral("dry-run"),
                   QStringLiteral("Say what a sync would do, changing nothing on either side.")});
    cli.AddOption({QStringLiteral("status"),
                   QStringLiteral("Show the collections each profile syncs with and when it last "
                                  "did.")});
    cli.AddJsonOption();
    cli.AddUtcOption();
    // Zero or one positional argument is allowed, because --status takes none.
    if (!cli.Parse(args, 0, 1))
        return kOk;
    // --status is handled before any URL, password or profile is read, so it needs none of them.
    if (cli.IsSet("status")) {
        if (!cli.Positional().isEmpty())
            throw UsageError(QStringLiteral("--status takes no URL"));
        return Status(cli);
    }
    dav::Account account;
    if (!cli.Positional().isEmpty())
        account.server = UrlOption(cli.Positional().first(), QStringLiteral("the server"));
    if (cli.IsSet("addressbook"))
        account.addressBook = UrlOption(cli.Value("addressbook"), QStringLiteral("--addressbook"));
    if (cli.IsSet("calendar"))
        account.calendar = UrlOption(cli.Value("calendar"), QStringLiteral("--calendar"));
    // The server can be left out only when both the address book and the calendar are given, since
    // a single named collection still needs the server to find the other one.
    if (account.server.isEmpty() && (account.addressBook.isEmpty() || account.calendar.isEmpty()))
        throw UsageError(QStringLiteral("no server URL given"));
    // Each URL that was given is checked by RefusalFor, and a refusal ends the command before the
    // password is read or the store is used.
    for (const QUrl& url : {account.server, account.addressBook, account.calendar}) {
        const QString refusal = url.isEmpty() ? QString() : dav::Http::RefusalFor(url);
        if (!refusal.isEmpty())
            throw Failure(refusal);
    }
    account.credentials.user = cli.Value("user");
    // --password-file takes precedence; ZPDATA_PASSWORD is read only when that option is absent.
    account.credentials.password =
        cli.IsSet("password-file")
            ? ReadPassword(cli.Value("password-file"))
            : QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZPDATA_PASSWORD"));
    // A password without a user is a usage error, but a user without a password is allowed.
    if (!account.credentials.password.isEmpty() && account.credentials.user.isEmpty())
        throw UsageError(QStringLiteral("a password needs --user"));
    const int profile = cli.Profile();
    RequireStore();

    dav::SyncOptions options;
    options.dryRun = cli.IsSet("dry-run");
    std::unique_ptr<ProgressLine> line;
    QString lineLabel;
    // Syncs with fewer than 50 items show no bar; each new label, such as going from contacts to
    // calendar items, replaces the previous progress line with a new one.
    options.progress = [&](const QString& what, int done, int total) {
        if (total < 50)
            return;  // short syncs show no bar
        if (!line || lineLabel != what) {
            line = std::make_unique<ProgressLine>(QStringLiteral("syncing %1").arg(what));
            lineLabel = what;
        }
        line->Show(done, total);
    };
    dav::SyncResult result;
    {
        // The interrupt handler lives only for the duration of the sync call.
        InterruptHandler interrupt(OnInterrupt);
        result = dav::Sync(profile, account, options);
    }
    // The progress line is destroyed before any report is printed.
    line.reset();
    QString report;
    // A collection whose URL is empty in the result is left out of the report.
    if (!result.contacts.url.isEmpty())
        report += CountsLine(QStringLiteral("contacts"), result.contacts);
    if (!result.calendar.url.isEmpty())
        report += CountsLine(QStringLiteral("calendar items"), result.calendar);
    if (options.dryRun)
        report.prepend(QStringLiteral("dry run, nothing changed; a sync would do:\n"));
    PrintOut(report);
    // Conflict files and notes for both collections go to the error output, after the counts.
    for (const dav::CollectionResult* r : {&result.contacts, &result.calendar}) {
        for (const QString& file : r->conflictFiles)
            PrintErr(QStringLiteral("conflict: the other version is kept in %1\n").arg(file));
        for (const QString& note : r->notes) PrintErr(note + QLatin1Char('\n'));
    }
    // The counts were already printed, so partial work is shown before the failure; cancellation
    // is checked first, then an error, then items left unsynced.
    if (result.cancelled)
        throw Failure(
            QStringLiteral("stopped; what was done is kept, the next sync finishes the "
                           "rest"));
    if (!result.error.isEmpty())
        throw Failure(result.error);
    if (!result.ok)
        throw Failure(QStringLiteral("some items were left for the next sync"));
    return kOk;
}

}  // namespace zpdata
