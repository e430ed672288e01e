// Listings of the messages, the Outlook identifier logs and the backup history.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"

namespace zpdata {

namespace {

// Text and e-mail messages list alike; only the detail list and the title differ.
template <class Collection, class Record>
int ListMessages(const CommandLine& cli, bool email) {
    Collection messages;
    messages.OpenFromDB(cli.Profile());
    QJsonArray json;
    Table table(email ? QStringList{"box", "time", "title", "addresses", "content"}
                      : QStringList{"box", "time", "numbers", "content"});
    for (int i = 0; i < messages.GetCount(); ++i) {
        Record* message = messages.GetAt(i);
        QJsonArray details;
        QStringList detailTexts;
        if constexpr (std::is_same_v<Record, CMsgEmail>) {
            for (int n = 0; n < message->GetEmailAddressCount(); ++n) {
                const CMsgEmailAddress* address = message->GetEmailAddressAt(n);
                details.append(QJsonObject{{"address", Text(address->email_address)},
                                           {"type", static_cast<qint64>(address->email_type)}});
                detailTexts << Text(address->email_address);
            }
        } else {
            for (int n = 0; n < message->GetNumberCount(); ++n) {
                const CMessageNumber* number = message->GetNumberAt(n);
                details.append(QJsonObject{{"number", Text(number->number)},
                                           {"type", static_cast<qint64>(number->number_type)}});
                detailTexts << Text(number->number);
            }
        }
        QJsonObject object{{"box", message->message_box},
                           {"type", message->message_type},
                           {"time", DateJson(message->message_time)},
                           {"content", Text(message->message_content)},
                           {email ? "addresses" : "numbers", details}};
        QStringList row{QString::number(message->message_box), DateText(message->message_time)};
        if constexpr (std::is_same_v<Record, CMsgEmail>) {
            object.insert("title", Text(message->message_title));
            row << Text(message->message_title);
        }
        row << detailTexts.join(", ") << Text(message->message_content).simplified();
        json.append(object);
        table.AddRow(row);
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace

int Messages(const QStringList& args) {
    CommandLine cli("messages", "Lists the text messages of a profile, or its e-mail messages.");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddOption(QCommandLineOption("email", "List the e-mail messages."));
    if (!cli.Parse(args))
        return kOk;
    RequireStore();
    return cli.IsSet("email") ? ListMessages<CMsgEmails, CMsgEmail>(cli, true)
                              : ListMessages<CMessages, CMessage>(cli, false);
}

int OutlookLog(const QStringList& args) {
    CommandLine cli("outlook-log",
                    "Lists which stored record is which Outlook item, from one log table: "
                    "OutlookContactLog, OutlookCalendarLog, OutlookTodoLog or OutlookMemoLog.",
                    "TABLE");
    cli.AddProfileOption();
    cli.AddJsonOption();
    if (!cli.Parse(args, 1, 1))
        return kOk;
    const QString name = cli.Positional().first();
    const QStringList known{"OutlookContactLog", "OutlookCalendarLog", "OutlookTodoLog",
                            "OutlookMemoLog"};
    if (!known.contains(name))
        throw UsageError(QStringLiteral("outlook-log: unknown table '%1' (one of %2)")
                             .arg(name, known.join(", ")));
    RequireStore();
    COutlookLogs logs(cli.Profile());
    logs.OpenFromDB(CString(name));
    QJsonArray json;
    Table table({"pc_id", "outlook_id"});
    for (INT_PTR i = 0; i < logs.GetSize(); ++i) {
        const COutlookLog* entry = logs.GetAt(static_cast<int>(i));
        json.append(QJsonObject{{"pc_id", entry->pc_id}, {"outlook_id", Text(entry->outlook_id)}});
        table.AddRow({QString::number(entry->pc_id), Text(entry->outlook_id)});
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

int Backups(const QStringList& args) {
    CommandLine cli("backups", "Lists the history of sync backups (all profiles).");
    cli.AddJsonOption();
    if (!cli.Parse(args))
        return kOk;
    RequireStore();
    CSyncBackups backups;
    backups.OpenFromDB();
    QJsonArray json;
    Table table({"source", "profile", "date", "contacts", "calendar", "memos"});
    for (INT_PTR i = 0; i < backups.GetSize(); ++i) {
        const CSyncBackup* b = backups.GetAt(static_cast<int>(i));
        json.append(QJsonObject{{"source_profile_id", b->Source_profile_id},
                                {"profile_id", b->profile_id},
                                {"backup_date", DateJson(b->backup_date)},
                                {"backup_contact", b->backup_contact},
                                {"backup_calendar", b->backup_calendar},
                                {"backup_memo", b->backup_memo}});
        table.AddRow({QString::number(b->Source_profile_id), QString::number(b->profile_id),
                      DateText(b->backup_date), QString::number(b->backup_contact),
                      QString::number(b->backup_calendar), QString::number(b->backup_memo)});
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace zpdata
