/*
 * Merges contacts by loading each id in full, folding every later contact into the first in
 * memory, and then, unless it is a dry run, writing the result inside one transaction that
 * MergeContacts opens and then commits or rolls back. LoadContact fills the CContact objects.
 * MergeInto improves the kept contact's text fields through Fuller and appends the entries it
 * lacks through AddMissing, comparing each list under its own key. LoadedCounts records the kept
 * contact's list sizes before merging; because merging only appends, WriteMerge uses them to
 * insert just the new entries. ReadGroupNames then fills in the group names of the returned
 * contact from the memberships of all ids.
 */
#include "lookup/Merge.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "contacts/Contacts.h"
#include "lookup/NameKeys.h"
#include "lookup/PhoneNumbers.h"
#include "lookup/Failure.h"
#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"
#include "storage/SQLMaker.h"
#include "storage/Statements.h"

namespace lookup {

namespace {

using Row = QList<QVariant>;

// Comparison key for free text: whitespace is trimmed and collapsed, then case-folded, so "  Foo
// Bar " and "foo bar" are equal. Unlike FoldedText, it keeps punctuation, accents and word order.
QString Plain(const CString& text) {
    return text.ToQString().simplified().toCaseFolded();
}

// Reads the contact `id` with all its entries onto `contact`; false with
// `error` when it is not a live contact of the profile.
bool LoadContact(PimsDBManager& manager, int profileId, int id, CContact& contact, QString* error) {
    // The column order fixes the indexes used below: 0 to 9 fill the fields in the order of
    // `fields`, 10 is the favorite flag, 11 the profile and 12 the deleted flag.
    CString sql;
    sql.Format(
        u"select given_name, additional_name, family_name, prefix_name, suffix_name, "
        u"phonetic_given, phonetic_middle, phonetic_family, org_title, photo, favorite, "
        u"profile_id, is_deleted from Contacts where contact_id=%d",
        id);
    const QList<Row> rows = statements::Rows(&manager, sql);
    // A row with fewer than 13 columns would make the indexed reads below go out of range, so it
    // counts as no contact.
    if (rows.isEmpty() || rows[0].size() < 13)
        return Fail(error, QStringLiteral("there is no contact %1").arg(id));
    const Row& r = rows[0];
    if (r[11].toInt() != profileId)
        return Fail(error,
                    QStringLiteral("contact %1 is not in profile %2").arg(id).arg(profileId));
    // Any non-zero is_deleted value counts as trashed.
    if (r[12].toInt() != 0)
        return Fail(error, QStringLiteral("contact %1 is in the trash").arg(id));
    contact.id = id;
    CString* const fields[] = {&contact.name.given,
                               &contact.name.additional,
                               &contact.name.family,
                               &contact.name.prefix,
                               &contact.name.suffix,
                               &contact.phonetic_name.given,
                               &contact.phonetic_name.additional,
                               &contact.phonetic_name.family,
                               &contact.org_title,
                               &contact.photo};
    for (int i = 0; i < 10; ++i) *fields[i] = r[i].toString();
    contact.favorite = r[10].toInt();
    // A separate CContacts runs the sub-table loads for `id` against the same manager, adding the
    // lists onto `contact`.
    CContacts loader;
    loader.m_pDBManager = &manager;  // lent for the sub-table loads, taken back below
    loader.OpenFromDB_Number(id, &contact);
    loader.OpenFromDB_Email(id, &contact);
    loader.OpenFromDB_Url(id, &contact);
    loader.OpenFromDB_Address(id, &contact);
    loader.OpenFromDB_Nickname(id, &contact);
    loader.OpenFromDB_Messenger(id, &contact);
    loader.OpenFromDB_Organization(id, &contact);
    loader.OpenFromDB_ContactEvent(id, &contact);
    loader.OpenFromDB_Comment(id, &contact);
    loader.m_pDBManager = nullptr;
    return true;
}

// Whether `candidate` should replace `current`: it says more and does not
// contradict it.
bool Fuller(const CString& candidate, const CString& current) {
    // Both sides are compared folded without transliteration, so case, accents, punctuation and
    // word order do not count. Example: candidate "Jürgen" against current "J." folds to "jurgen"
    // and "j"; 6 > 1 and "jurgen" starts with "j", so it replaces. Candidate "John" against "Jon"
    // does not, because "john" does not start with "jon". An empty or punctuation-only candidate
    // never replaces.
    const QString offered = FoldedText(candidate.ToQString(), false);
    const QString held = FoldedText(current.ToQString(), false);
    if (offered.isEmpty())
        return false;
    return held.isEmpty() || (offered.size() > held.size() && offered.startsWith(held));
}

// The replacement is the other contact's text as stored, not its folded form.
void TakeFuller(CString& kept, const CString& other) {
    if (Fuller(other, kept))
        kept = other;
}

// Appends each entry of `from` whose key `kept` lacks.
template <class Entry>
void AddMissing(CEntryList<Entry>& kept, const CEntryList<Entry>& from,
                const std::function<QString(const Entry&)>& key,
                const std::function<void(const Entry&)>& append) {
    // `held` starts with the keys already in `kept` and grows with each appended entry, so an
    // entry repeated in `from` is appended once. Duplicates already inside `kept` are left as they
    // are.
    QSet<QString> held;
    for (int i = 0; i < kept.GetCount(); ++i) held.insert(key(*kept.GetAt(i)));
    for (int i = 0; i < from.GetCount(); ++i) {
        const Entry& entry = *from.GetAt(i);
        if (!held.contains(key(entry))) {
            held.insert(key(entry));
            append(entry);
        }
    }
}

// Same scheme for plain string lists, keyed by Plain; empty texts of `from` are never copied.
void AddMissingTexts(CStringArray& kept, const CStringArray& from) {
    QSet<QString> held;
    for (INT_PTR i = 0; i < kept.GetSize(); ++i) held.insert(Plain(kept[i]));
    for (INT_PTR i = 0; i < from.GetSize(); ++i) {
        if (!from[i].IsEmpty() && !held.contains(Plain(from[i]))) {
            held.insert(Plain(from[i]));
            kept.Add(from[i]);
        }
    }
}

// Folds `other` into `kept` in memory only. Entries are only appended, never removed or reordered,
// which WriteMerge depends on. It is called once per further contact in id order, so when two
// later contacts have entries with the same key, the earlier contact's entry is the one added.
void MergeInto(CContact& kept, const CContact& other, const QString& region) {
    for (auto [mine, theirs] :
         {std::pair{&kept.name.given, &other.name.given},
          std::pair{&kept.name.additional, &other.name.additional},
          std::pair{&kept.name.family, &other.name.family},
          std::pair{&kept.name.prefix, &other.name.prefix},
          std::pair{&kept.name.suffix, &other.name.suffix},
          std::pair{&kept.phonetic_name.given, &other.phonetic_name.given},
          std::pair{&kept.phonetic_name.additional, &other.phonetic_name.additional},
          std::pair{&kept.phonetic_name.family, &other.phonetic_name.family},
          std::pair{&kept.org_title, &other.org_title}})
        TakeFuller(*mine, *theirs);
    // Photo and favorite are filled only while the kept value is empty or zero, so the first later
    // contact that has one supplies it.
    if (kept.photo.IsEmpty())
        kept.photo = other.photo;
    if (other.favorite != 0 && kept.favorite == 0)
        kept.favorite = other.favorite;

    AddMissing<CTelephoneNumber>(
        kept.telephones, other.telephones,
        [&](const CTelephoneNumber& t) {
            // Numbers are keyed as in the number index, under the caller's region. A number
            // without digits has an empty key and falls back to its plain text, so it does not
            // collide with every other digitless number.
            const QString key = NormalizedNumber(t.GetNumber().ToQString(), region);
            return key.isEmpty() ? Plain(t.GetNumber()) : key;
        },
        [&](const CTelephoneNumber& t) { kept.NewTelephone(t.value, t.type, false, -1); });
    AddMissing<CEmail>(
        kept.emails, other.emails, [](const CEmail& e) { return EmailKey(e.value.ToQString()); },
        [&](const CEmail& e) { kept.NewEmail(e.value, e.type, -1); });
    AddMissing<CURL>(
        kept.urls, other.urls, [](const CURL& u) { return Plain(u.value); },
        [&](const CURL& u) { kept.NewURL(u.value, u.type, -1); });
    AddMissing<CPostalAddress>(
        kept.addresses, other.addresses,
        [](const CPostalAddress& a) {
            // The seven parts are joined by newlines so field boundaries count: street "A B" with
            // no locality gives "a b\n..." while street "A" with locality "B" gives "a\nb...", and
            // the two differ.
            QStringList parts;
            for (const CString* part : {&a.post_office, &a.extended_address, &a.street, &a.locality,
                                        &a.region, &a.postal_code, &a.country})
                parts << FoldedText(part->ToQString(), false);
            return parts.join(QChar(u'\n'));
        },
        [&](const CPostalAddress& a) {
            kept.NewAddress(a.post_office, a.extended_address, a.street, a.locality, a.region,
                            a.postal_code, a.country, a.type, -1);
        });
    AddMissing<CMessenger>(
        kept.messengers, other.messengers,
        [](const CMessenger& m) {
            // The messenger type is part of the key, so one address under two types is kept twice.
            return QString::number(m.messenger_type) + QChar(u'\n') + Plain(m.messenger_address);
        },
        [&](const CMessenger& m) { kept.NewMessenger(m.messenger_address, m.messenger_type); });
    AddMissing<COrganization>(
        kept.organizations, other.organizations,
        [](const COrganization& o) {
            // Only name and position form the key; an organization that differs from a kept one
            // only in org_type or org_additional is not added.
            return FoldedText(o.org_name.ToQString(), false) + QChar(u'\n') +
                   FoldedText(o.org_position.ToQString(), false);
        },
        [&](const COrganization& o) {
            COrganization* added = kept.NewOrganization(o.org_type);
            added->org_name = o.org_name;
            added->org_position = o.org_position;
            added->org_additional.Copy(o.org_additional);
        });
    AddMissing<CContactEvent>(
        kept.events, other.events,
        [](const CContactEvent& e) {
            // Events match on type plus the date as its day number with six decimals. Every
            // invalid date becomes 0.0, so two invalid dates of one type count as the same event.
            return QString::number(e.event_type) + QChar(u'\n') +
                   QString::number(
                       e.event_date.GetStatus() == COleDateTime::valid ? e.event_date.m_dt : 0.0,
                       'f', 6);
        },
        [&](const CContactEvent& e) {
            // The creating call gets only date and type, so event_luna is copied onto the new
            // entry afterwards.
            kept.NewContactEvent(e.event_date, e.event_type)->event_luna = e.event_luna;
        });
    AddMissingTexts(kept.nicknames, other.nicknames);
    AddMissingTexts(kept.comments, other.comments);
}

// The entries the merge added to the kept contact: those past the counts it
// had when loaded.
struct LoadedCounts {
    // Must be built before any MergeInto call: an entry at an index at or past the recorded count
    // of its list is one the merge appended.
    explicit LoadedCounts(const CContact& c)
        : telephones(c.GetTelephoneCount()),
          emails(c.GetEmailCount()),
          urls(c.GetURLCount()),
          addresses(c.GetAddressCount()),
          nicknames(c.GetNicknameCount()),
          messengers(c.GetMessengerCount()),
          organizations(c.GetOrganizationCount()),
          events(c.GetContactEventCount()),
          comments(c.GetCommentCount()) {}
    int telephones, emails, urls, addresses, nicknames, messengers, organizations, events, comments;
};

// The writes of the merge; the caller holds the transaction.
bool WriteMerge(PimsDBManager& manager, int profileId, const QList<int>& ids, CContact& kept,
                const LoadedCounts& loaded) {
    // The kept contact is updated and its new entries inserted before the others are trashed. Each
    // step runs only while `ok` holds, so the first failure stops all later writes and the caller
    // rolls back.
    PimsDBManager* m = &manager;
    kept.modified_time = COleDateTimeNull();  // stamped now by the update
    kept.xmodified_time = COleDateTimeNull();
    CContacts store;
    bool ok = statements::Run(m, store.MakeModifyQuery(&kept, profileId));
    CString sql;
    // The additional name, phonetic parts and favorite flag are written by an explicit statement
    // with the merged values, limited to the kept contact in this profile.
    sql.Format(
        u"UPDATE Contacts SET additional_name=%s, phonetic_given=%s, phonetic_middle=%s, "
        u"phonetic_family=%s, favorite=%d WHERE contact_id=%d AND profile_id=%d",
        static_cast<LPCWSTR>(SQLMaker::Quote(kept.name.additional)),
        static_cast<LPCWSTR>(SQLMaker::Quote(kept.phonetic_name.given)),
        static_cast<LPCWSTR>(SQLMaker::Quote(kept.phonetic_name.additional)),
        static_cast<LPCWSTR>(SQLMaker::Quote(kept.phonetic_name.family)), kept.favorite, kept.id,
        profileId);
    ok = ok && statements::Run(m, sql);

    // Inserts entries from index `from` up to `count`, stopping at the first insert that returns a
    // negative id. A list the merge did not grow has from == count and inserts nothing. Example: 2
    // numbers loaded and 3 after merging inserts only number index 2.
    const auto insertAll = [&](int from, int count, const std::function<CString(int)>& make) {
        for (int i = from; ok && i < count; ++i) ok = statements::Insert(m, make(i)) >= 0;
    };
    insertAll(loaded.telephones, kept.GetTelephoneCount(),
              [&](int i) { return kept.MakeInsertNumberQuery(kept.GetTelephone(i)); });
    insertAll(loaded.emails, kept.GetEmailCount(),
              [&](int i) { return kept.MakeInsertEmailQuery(kept.GetEmail(i)); });
    insertAll(loaded.urls, kept.GetURLCount(),
              [&](int i) { return kept.MakeInsertUrlQuery(kept.GetURL(i)); });
    insertAll(loaded.addresses, kept.GetAddressCount(),
              [&](int i) { return kept.MakeInsertAddressQuery(kept.GetAddress(i)); });
    insertAll(loaded.nicknames, kept.GetNicknameCount(),
              [&](int i) { return kept.MakeInsertNicknameQuery(kept.GetNickname(i)); });
    insertAll(loaded.messengers, kept.GetMessengerCount(),
              [&](int i) { return kept.MakeInsertMessengerQuery(kept.GetMessenger(i)); });
    insertAll(loaded.organizations, kept.GetOrganizationCount(),
              [&](int i) { return kept.MakeInsertOrganizationQuery(kept.GetOrganization(i)); });
    insertAll(loaded.events, kept.GetContactEventCount(),
              [&](int i) { return kept.MakeInsertContactEventQuery(kept.GetContactEvent(i)); });
    insertAll(loaded.comments, kept.GetCommentCount(),
              [&](int i) { return kept.MakeInsertCommentQuery(kept.GetComment(i)); });

    // ids[0] is the kept contact, so the loop starts at 1. Each other contact's groups that the
    // kept one is not yet in are copied to it before that contact is trashed.
    for (int i = 1; ok && i < ids.size(); ++i) {
        sql.Format(
            u"INSERT INTO Contacts_ContactGroups (contact_id, group_id) SELECT DISTINCT %d, "
            u"group_id FROM Contacts_ContactGroups WHERE contact_id=%d AND group_id NOT IN "
            u"(SELECT group_id FROM Contacts_ContactGroups WHERE contact_id=%d)",
            kept.id, ids[i], kept.id);
        ok = statements::Run(m, sql) &&
             CContacts::TrashContactRows(m, QString::number(ids[i]), profileId);
    }
    return ok;
}

// The group names of the contact's memberships, for the merged contact shown.
void ReadGroupNames(PimsDBManager& manager, const QList<int>& ids, CContact& kept) {
    // Names are read over all ids, not only the kept one, so a dry run shows the groups the merge
    // would give; distinct removes a group shared by several contacts.
    QStringList idTexts;
    for (int id : ids) idTexts << QString::number(id);
    const CString sql = QStringLiteral(
                            "select distinct g.group_name from Contacts_ContactGroups p join "
                            "ContactGroups g on g.group_id = p.group_id where p.contact_id in "
                            "(%1) order by g.group_name")
                            .arg(idTexts.join(QChar(u',')));
    // Group names carried over from loading are dropped first, so the list is exactly the query's
    // result.
    kept.DeleteAllGroup();
    for (const Row& row : statements::Rows(&manager, sql))
        kept.NewGroup(CString(row.value(0).toString()));
}

}  // namespace

bool MergeContacts(PimsDBManager& manager, int profileId, const QList<int>& ids,
                   const QString& region, bool dryRun, CContact& merged, QString* error) {
    // Both checks run before the store is touched, so bad input fails with nothing opened.
    if (ids.size() < 2)
        return Fail(error, QStringLiteral("a merge needs at least two contacts"));
    if (QSet<int>(ids.begin(), ids.end()).size() != ids.size())
        return Fail(error, QStringLiteral("a contact is named twice"));
    DBControl* db = manager.GetDBControl();
    if (db == nullptr || !db->isOpen())
        return Fail(error, manager.LastError());
    // Read and written under one write lock, so no other writer comes between.
    if (!dryRun && !db->doTransaction())
        return Fail(error, db->lastError());
    // Failures after the transaction opened go through `abandon` so earlier writes are rolled
    // back; a dry run opened none and only reports.
    const auto abandon = [&](const QString& message) {
        if (!dryRun)
            (void)db->doRollback();  // the failure named in `message` is what the caller hears of
        return Fail(error, message);
    };
    CContacts contacts;
    QString loadError;
    // Contacts are appended in id order, so GetAt(0) below is ids.first(). The first id that is
    // not a live contact of the profile ends the merge with its load error.
    for (int id : ids) {
        if (!LoadContact(manager, profileId, id, *contacts.AddNew(), &loadError))
            return abandon(loadError);
    }
    CContact& kept = *contacts.GetAt(0);
    const LoadedCounts loaded(kept);
    // The others are folded in id order, which decides which entry wins a shared key.
    for (int i = 1; i < contacts.GetCount(); ++i) MergeInto(kept, *contacts.GetAt(i), region);
    if (!dryRun) {
        if (!WriteMerge(manager, profileId, ids, kept, loaded))
            return abandon(
                QStringLiteral("the merge failed and changed nothing: %1").arg(db->lastError()));
        if (!db->doCommit())
            return Fail(error, QStringLiteral("the merge could not be committed and changed "
                                              "nothing: %1")
                                   .arg(db->lastError()));
    }
    // In a dry run `merged` is only the in-memory result; nothing was written.
    merged = kept;
    merged.id = kept.id;
    ReadGroupNames(manager, ids, merged);
    return true;
}

bool MergeContacts(int profileId, const QList<int>& ids, const QString& region, bool dryRun,
                   CContact& merged, QString* error) {
    // The manager is local and lives only for this call.
    PimsDBManager manager;
    return MergeContacts(manager, profileId, ids, region, dryRun, merged, error);
}

}  // namespace lookup
