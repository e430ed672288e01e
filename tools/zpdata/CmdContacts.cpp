// Listings of the contacts and the contact groups of a profile.
#include <ZPDataMgr.h>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "StoreQueries.h"

namespace zpdata {

namespace {

// Joins the name parts that are not empty with single spaces, in the order prefix, given,
// additional, family, suffix. For example, a contact with only given "Ana" and family "Ruiz" gives
// "Ana Ruiz". A contact with no name parts gives an empty string.
QString FullName(const CContact& c) {
    QStringList parts;
    for (const CString* part :
         {&c.name.prefix, &c.name.given, &c.name.additional, &c.name.family, &c.name.suffix}) {
        if (!part->IsEmpty())
            parts << Text(*part);
    }
    return parts.join(QLatin1Char(' '));
}

// Calls get for each index from 0 to count - 1 and appends describe's result for it, in order. A
// count of zero or less gives an empty array.
template <class Entry, class Describe>
QJsonArray EntriesJson(int count, Entry get, Describe describe) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) array.append(describe(get(i)));
    return array;
}

QJsonArray TextsJson(const CStringArray& texts) {
    QJsonArray array;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) array.append(Text(texts[i]));
    return array;
}

// The index of the default number among the contact's numbers: the first
// with the default number's text; -1 when there is none.
int DefaultNumberIndex(const CContact& c, const QString& defaultNumber) {
    // The condition ends the loop at once when the default text is empty, so a number whose text
    // is empty is never marked. The match is exact text, so "+49 151 1" does not match "+49151 1".
    for (int i = 0; i < c.GetTelephoneCount() && !defaultNumber.isEmpty(); ++i) {
        if (Text(c.GetTelephone(i)->GetNumber()) == defaultNumber)
            return i;
    }
    return -1;
}

}  // namespace

// The load of changed contacts (`lastSyncLoad`) does not read the middle
// name, the phonetic name and the favorite flag: they are left out of its
// listing instead of shown empty.
QJsonObject ContactJson(const CContact& c, bool lastSyncLoad, const QString& defaultNumber) {
    // The "additional" part is added below only for full loads; the other four parts are always
    // present.
    QJsonObject name{{"family", Text(c.name.family)},
                     {"given", Text(c.name.given)},
                     {"prefix", Text(c.name.prefix)},
                     {"suffix", Text(c.name.suffix)}};
    if (!lastSyncLoad)
        name.insert("additional", Text(c.name.additional));
    // Pairs a text with its numeric type; the type is widened to qint64 so that the whole unsigned
    // long range fits a JSON number.
    auto typed = [](const CString& value, unsigned long type) {
        return QJsonObject{{"value", Text(value)}, {"type", static_cast<qint64>(type)}};
    };
    // Computed once, so at most one telephone is marked: if two numbers share the default's text,
    // only the first gets "default": true.
    const int defaultIndex = DefaultNumberIndex(c, defaultNumber);
    QJsonArray telephones;
    for (int i = 0; i < c.GetTelephoneCount(); ++i) {
        QJsonObject number = typed(c.GetTelephone(i)->GetNumber(), c.GetTelephone(i)->GetType());
        // With no default (index -1), every number gets false.
        number.insert("default", i == defaultIndex);
        telephones.append(number);
    }
    QJsonObject json{
        {"id", c.id},
        {"is_deleted", c.is_deleted},
        {"name", name},
        {"org_title", Text(c.org_title)},
        {"photo", Text(c.photo)},
        {"outlook_id", Text(c.outlook_id)},
        {"obj_uid", Text(c.obj_uid)},
        {"created_time", MomentJson(c.created_time)},
        {"modified_time", MomentJson(c.modified_time)},
        {"xmodified_time", MomentJson(c.xmodified_time)},
        {"telephones", telephones},
        {"emails", EntriesJson(
                       c.GetEmailCount(), [&](int i) { return c.GetEmail(i); },
                       [&](const CEmail* e) { return typed(e->GetEmail(), e->GetType()); })},
        {"urls", EntriesJson(
                     c.GetURLCount(), [&](int i) { return c.GetURL(i); },
                     [&](const CURL* u) { return typed(u->GetURL(), u->GetType()); })},
        {"addresses", EntriesJson(
                          c.GetAddressCount(), [&](int i) { return c.GetAddress(i); },
                          [](const CPostalAddress* a) {
                              return QJsonObject{{"type", static_cast<qint64>(a->type)},
                                                 {"post_office", Text(a->post_office)},
                                                 {"extended_address", Text(a->extended_address)},
                                                 {"street", Text(a->street)},
                                                 {"locality", Text(a->locality)},
                                                 {"region", Text(a->region)},
                                                 {"postal_code", Text(a->postal_code)},
                                                 {"country", Text(a->country)}};
                          })},
        {"nicknames", TextsJson(c.nicknames)},
        {"messengers",
         EntriesJson(
             c.GetMessengerCount(), [&](int i) { return c.GetMessenger(i); },
             [&](const CMessenger* m) { return typed(m->messenger_address, m->messenger_type); })},
        {"organizations", EntriesJson(
                              c.GetOrganizationCount(), [&](int i) { return c.GetOrganization(i); },
                              [](const COrganization* o) {
                                  return QJsonObject{{"name", Text(o->org_name)},
                                                     {"position", Text(o->org_position)},
                                                     {"additional", TextsJson(o->org_additional)},
                                                     {"type", static_cast<qint64>(o->org_type)}};
                              })},
        {"events", EntriesJson(
                       c.GetContactEventCount(), [&](int i) { return c.GetContactEvent(i); },
                       [](const CContactEvent* e) {
                           return QJsonObject{{"type", static_cast<qint64>(e->event_type)},
                                              {"date", DayJson(e->event_date)},
                                              {"luna", e->event_luna}};
                       })},
        {"comments", TextsJson(c.comments)},
        {"groups", TextsJson(c.groups)},
    };
    // Both fields are added only to full loads.
    if (!lastSyncLoad) {
        json.insert("phonetic_name", QJsonObject{{"family", Text(c.phonetic_name.family)},
                                                 {"given", Text(c.phonetic_name.given)},
                                                 {"additional", Text(c.phonetic_name.additional)}});
        json.insert("favorite", c.favorite);
    }
    return json;
}

namespace {

// The numbers of a contact for a table, the default one marked with '*'.
QString NumbersText(const CContact& c, const QString& defaultNumber) {
    // For example, numbers "030 1" and "0151 2" with the default "0151 2" give "030 1, 0151 2*".
    const int defaultIndex = DefaultNumberIndex(c, defaultNumber);
    QStringList numbers;
    for (int n = 0; n < c.GetTelephoneCount(); ++n) {
        const QString number = Text(c.GetTelephone(n)->GetNumber());
        numbers << (n == defaultIndex ? number + QLatin1Char('*') : number);
    }
    return numbers.join(", ");
}

}  // namespace

// Parses the options, loads the contacts one of two ways, adds their group pairs and each
// contact's default number, then prints one JSON object or one table row per contact.
int Contacts(const QStringList& args) {
    CommandLine cli("contacts",
                    "Lists the contacts of a profile (live ones unless --all). In the table the "
                    "default number is marked with '*'.");
    cli.AddProfileOption();
    cli.AddJsonOption();
    cli.AddUtcOption();
    cli.AddOption(QCommandLineOption("all", "Include the contacts in the trash."));
    cli.AddSinceOption("contacts",
                       "That load does not read the middle name, the phonetic name and the "
                       "favorite flag: they are left out (absent from the JSON).");
    // When Parse returns false, the command ends with kOk before the store is touched.
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    const QDateTime since = cli.Since();
    // Checked before any library load reads the store.
    RequireStore();
    CContacts contacts;
    // A valid --since selects the load of changed contacts, and --all is then not consulted;
    // otherwise 1 includes the trashed contacts and 0 leaves them out.
    if (since.isValid()) {
        contacts.OpenFromDBWithLastSync(profile, OleOf(since).m_dt);
    } else {
        contacts.OpenFromDB(profile, cli.IsSet("all") ? 1 : 0);
    }
    // Loaded after the contacts in both modes, before the listing reads each contact's groups.
    contacts.OpenGroupPairs(profile);
    QHash<int, QString> defaultNumbers;
    {
        PimsDBManager manager;
        // Keyed by contact id. value() on an id without an entry gives an empty string, which
        // DefaultNumberIndex treats as no default.
        defaultNumbers = DefaultNumbers(*manager.GetDBControl(), profile);
    }
    const bool lastSyncLoad = since.isValid();
    // Both callbacks index the same loaded collection from 0 to GetCount() - 1; cli.Json() chooses
    // which one is used.
    PrintListing(
        cli.Json(), {"id", "name", "numbers", "e-mails", "groups", "trash"}, contacts.GetCount(),
        [&](int i) {
            const CContact& c = *contacts.GetAt(i);
            return ContactJson(c, lastSyncLoad, defaultNumbers.value(c.id));
        },
        [&](int i) {
            const CContact& c = *contacts.GetAt(i);
            QStringList emails, groups;
            for (int n = 0; n < c.GetEmailCount(); ++n) emails << Text(c.GetEmail(n)->GetEmail());
            for (int n = 0; n < c.GetGroupCount(); ++n) {
                CString group;
                c.GetGroup(n, group);
                groups << Text(group);
            }
            // The trash column is "yes" only for deleted contacts and empty otherwise.
            return QStringList{QString::number(c.id),
                               FullName(c),
                               NumbersText(c, defaultNumbers.value(c.id)),
                               emails.join(", "),
                               groups.join(", "),
                               c.is_deleted ? "yes" : ""};
        });
    return kOk;
}

// Counts the members of each group by scanning every loaded pair for its group id, so the work
// grows with groups times pairs.
int Groups(const QStringList& args) {
    CommandLine cli("groups", "Lists the contact groups of a profile with their member counts.");
    cli.AddProfileOption();
    cli.AddJsonOption();
    if (!cli.Parse(args))
        return kOk;
    const int profile = cli.Profile();
    RequireStore();
    CContactGroups groups;
    groups.OpenFromDB(profile);
    CContactGroupPairs pairs;
    // No profile is passed here, so a group's count covers every loaded pair that carries its id.
    pairs.OpenFromDB();
    QJsonArray json;
    Table table({"id", "name", "members"});
    for (int i = 0; i < groups.GetCount(); ++i) {
        const CContactGroup* group = groups.GetAt(i);
        int members = 0;
        for (INT_PTR p = 0; p < pairs.GetSize(); ++p) {
            if (pairs.GetAt(static_cast<int>(p))->group_id == group->id)
                ++members;
        }
        json.append(QJsonObject{{"id", group->id},
                                {"name", Text(group->group_name)},
                                {"index", group->group_index},
                                {"type", group->group_type},
                                {"obj_uid", Text(group->obj_uid)},
                                {"members", members}});
        table.AddRow(
            {QString::number(group->id), Text(group->group_name), QString::number(members)});
    }
    // Prints one or the other: the JSON array, or the rendered table.
    cli.Json() ? PrintJson(json) : PrintOut(table.Render());
    return kOk;
}

}  // namespace zpdata
