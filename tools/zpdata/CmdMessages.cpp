// Listings of the messages, the Outlook identifier logs and the backup history.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Codes.h"
#include "Commands.h"
#include "Output.h"
#include "StoreQueries.h"

namespace zpdata {

namespace {

// "inbox", "sent", or the code for any other box.
QString BoxName(int box) {
    // Values other than kInbox and kSent keep their number in the text, so a message with box 2
    // lists as "box 2".
    switch (box) {
        case kInbox:
            return QStringLiteral("inbox");
        case kSent:
            return QStringLiteral("sent");
        default:
            return QStringLiteral("box %1").arg(box);
    }
}

// The load leaves the messages' ids unset. Its own select, run again, gives
// them row for row: the rows of the message's kind in the same order, which
// must show the same contents as the loaded messages. False when they do not
// (the store changed between the two reads).
template <class Collection>
bool ReadMessageIds(Collection& messages, int type, QList<int>& ids) {
    // The same maker builds the collection's select and then reads that select's columns back by
    // name from each row.
    SQLMaker maker;
    const CString select = messages.MakeSelectQuery(maker);
    PimsDBManager manager;
    Rows rows = Query(*manager.GetDBControl(), select.ToQString());
    // Cleared first because LoadWithIds passes the same list on every attempt, and a failed
    // attempt may have left ids in it.
    ids.clear();
    for (auto& row : rows) {
        // The select can return rows of other kinds; skipping them makes the n-th matching row
        // line up with the n-th loaded message.
        if (maker.GetInt(row, u"message_type") != type)
            continue;
        // The size test comes first so GetAt is never asked for an index past the loaded messages;
        // for example, with 3 loaded messages a fourth matching row returns false here.
        if (ids.size() >= messages.GetCount() ||
            maker.GetString(row, u"message_content") != messages.GetAt(ids.size())->message_content)
            return false;
        // ids.size() before the append is the index of this row's message, so ids[i] belongs to
        // messages.GetAt(i).
        ids << maker.GetInt(row, u"message_id");
    }
    // Fewer matching rows than loaded messages also fails, for example when a message was removed
    // between the load and this read.
    return ids.size() == messages.GetCount();
}

// Loads the profile's messages with their ids, again while another program
// changes them between the load and the read of the ids.
template <class Collection>
QList<int> LoadWithIds(Collection& messages, int profile, int type) {
    QList<int> ids;
    // Each attempt empties the collection before it loads, so a retry never keeps messages from an
    // earlier, mismatched load.
    for (int attempt = 0; attempt < 5; ++attempt) {
        messages.DeleteAll();
        messages.OpenFromDB(profile);
        if (ReadMessageIds(messages, type, ids))
            return ids;
    }
    // After five mismatches the command fails rather than print ids that could belong to other
    // messages.
    throw Failure("the messages kept changing while they were read; run the command again");
}

// Text and e-mail messages list alike; only the detail list and the title differ.
template <class Collection, class Record>
int ListMessages(const CommandLine& cli, bool email) {
    // The display of times follows the command's options, such as the local zone or UTC.
    const TimeDisplay times = cli.Times();
    Collection messages;
    // The type passed here must match the collection, because ReadMessageIds skips rows of any
    // other type.
    const QList<int> ids =
        LoadWithIds(messages, cli.Profile(), email ? kEmailMessage : kTextMessage);
    // The detail entries of a message: numbers of a text, addresses of an e-mail.
    const auto details = [](Record* message, auto each) {
        // Only the branch that matches Record is instantiated, so each branch's calls are compiled
        // against that record type alone.
        if constexpr (std::is_same_v<Record, CMsgEmail>) {
            for (int n = 0; n < message->GetEmailAddressCount(); ++n) {
                const CMsgEmailAddress* address = message->GetEmailAddressAt(n);
                each(QStringLiteral("address"), Text(address->email_address),
                     static_cast<qint64>(address->email_type));
            }
        } else {
            for (int n = 0; n < message->GetNumberCount(); ++n) {
                const CMessageNumber* number = message->GetNumberAt(n);
                each(QStringLiteral("number"), Text(number->number),
                     static_cast<qint64>(number->number_type));
            }
        }
    };
    // PrintListing receives the JSON flag, the column headers, the count, and two builders that
    // take the same index: one makes the JSON object and one makes the text row.
    PrintListing(
        cli.Json(),
        email ? QStringList{"id", "box", "time", "title", "addresses", "content"}
              : QStringList{"id", "box", "time", "numbers", "content"},
        messages.GetCount(),
        [&](int i) {
            Record* message = messages.GetAt(i);
            QJsonArray entries;
            details(message, [&](const QString& key, const QString& value, qint64 type) {
                entries.append(QJsonObject{{key, value}, {"type", type}});
            });
            // The JSON form keeps the numeric box and also its name, and it adds the message type,
            // which the text row leaves out.
            QJsonObject object{{"id", ids[i]},
                               {"box", message->message_box},
                               {"box_name", BoxName(message->message_box)},
                               {"type", message->message_type},
                               {"time", MomentJson(message->message_time)},
                               {"content", Text(message->message_content)},
                               {email ? "addresses" : "numbers", entries}};
            if constexpr (std::is_same_v<Record, CMsgEmail>)
                object.insert("title", Text(message->message_title));
            return object;
        },
        [&](int i) {
            Record* message = messages.GetAt(i);
            QStringList detailTexts;
            details(message,
                    [&](const QString&, const QString& value, qint64) { detailTexts << value; });
            // The cells follow the header order: id, box and time, then the title for e-mail, then
            // the entries and the content.
            QStringList row{QString::number(ids[i]), BoxName(message->message_box),
                            times.Moment(message->message_time)};
            if constexpr (std::is_same_v<Record, CMsgEmail>)
                row << Text(message->message_title);
            // simplified() turns line breaks and runs of spaces into single spaces, so each
            // message stays on one table line.
            row << detailTexts.join(", ") << Text(message->message_content).simplified();
            return row;
        });
    return kOk;
}

}  // namespace

int Messages(const QStringList& args) {
    CommandLine cli("messages",
                    "Lists the text messages of a profile, or its e-mail messages, with their "
                    "id and box (inbox or sent); times in the local time zone with its offset.");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddUtcOption();
    cli.AddOption(QCommandLineOption("email", "List the e-mail messages."));
    // When Parse returns false the command ends with kOk and never touches the store.
    if (!cli.Parse(args))
        return kOk;
    // The store is checked before any collection loads from it.
    RequireStore();
    // --email selects the e-mail collection and the kEmailMessage type; without it, text messages
    // are listed with kTextMessage.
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
    // Exactly one positional argument, the table name, is accepted.
    if (!cli.Parse(args, 1, 1))
        return kOk;
    const QString name = cli.Positional().first();
    const QStringList known{"OutlookContactLog", "OutlookCalendarLog", "OutlookTodoLog",
                            "OutlookMemoLog"};
    // Only the four listed names get through, and the name is then passed to OpenFromDB as it
    // stands.
    if (!known.contains(name))
        throw UsageError(
            QStringLiteral("unknown table '%1' (one of %2)").arg(name, known.join(", ")));
    RequireStore();
    COutlookLogs logs(cli.Profile());
    logs.OpenFromDB(CString(name));
    QJsonArray json;
    Table table({"pc_id", "outlook_id"});
    // The size is an INT_PTR, but GetAt takes an int, hence the cast.
    for (INT_PTR i = 0; i < logs.GetSize(); ++i) {
        const COutlookLog* entry = logs.GetAt(static_cast<int>(i));
        json.append(QJsonObject{{"pc_id", entry->pc_id}, {"outlook_id", Text(entry->outlook_id)}});
        table.AddRow({QString::number(entry->pc_id), Text(entry->outlook_id)});
    }
    // Only one of the two forms is printed, chosen by --json.
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

int Backups(const QStringList& args) {
    // There is no profile option here; every profile's backups are listed.
    CommandLine cli("backups", "Lists the history of sync backups (all profiles).");
    cli.AddJsonOption();
    cli.AddUtcOption();
    if (!cli.Parse(args))
        return kOk;
    const TimeDisplay times = cli.Times();
    RequireStore();
    CSyncBackups backups;
    backups.OpenFromDB();
    QJsonArray json;
    Table table({"source", "profile", "date", "contacts", "calendar", "memos"});
    // Each backup gives one JSON object and one table row with the same six values, and the date
    // uses the chosen time display.
    for (INT_PTR i = 0; i < backups.GetSize(); ++i) {
        const CSyncBackup* b = backups.GetAt(static_cast<int>(i));
        json.append(QJsonObject{{"source_profile_id", b->Source_profile_id},
                                {"profile_id", b->profile_id},
                                {"backup_date", MomentJson(b->backup_date)},
                                {"backup_contact", b->backup_contact},
                                {"backup_calendar", b->backup_calendar},
                                {"backup_memo", b->backup_memo}});
        table.AddRow({QString::number(b->Source_profile_id), QString::number(b->profile_id),
                      times.Moment(b->backup_date), QString::number(b->backup_contact),
                      QString::number(b->backup_calendar), QString::number(b->backup_memo)});
    }
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace zpdata
