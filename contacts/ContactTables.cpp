/*
 * Describes the nine sub-tables of a contact and the shared row code that works on them. Each
 * description pairs a table and its column list with a reader that turns one selected row into an
 * entry of the CContact. It also carries the count, index, stored and value callbacks that the
 * header's InsertQuery and Save templates drive. kAll fixes the load and save order. Load builds a
 * select keyed by contact_id through SelectQuery, reads every row and hands each one to the
 * table's reader. The two delete routines issue one DELETE per table and discard each statement's
 * result.
 */
#include "contacts/ContactTables.h"

#include <memory>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

namespace {
using Row = QList<QVariant>;
}  // namespace

namespace contact_tables {

// ContactNumbers: number_type <-> type (through the telephone type conversions), number <-> value.
const ContactSubTableOf<CTelephoneNumber> Numbers = {
    {tables::ContactNumbers, &columns::ContactNumbers,
     [](SQLMaker& m, Row& r, CContact& c) {
         // The stored number_type goes through ConvertTelephoneType_DB2Contact, which returns its
         // argument unchanged. The trailing false and -1 are the same for every loaded number.
         c.NewTelephone(
             m.GetString(r, u"number"),
             ConvertTelephoneType_DB2Contact(static_cast<UINT>(m.GetInt(r, u"number_type"))), false,
             -1);
     }},
    [](const CContact& c) { return c.GetTelephoneCount(); },
    [](const CContact& c, int i) { return c.GetTelephone(i); },
    [](const CTelephoneNumber& e) { return !e.GetNumber().IsEmpty(); },
    [](SQLMaker& m, const CTelephoneNumber& e) {
        // Contact2DB mirrors the read side and is also the identity, so a type code such as 4 is
        // written as 4 and read back as 4.
        m.AddUInt(u"number_type", static_cast<UINT>(ConvertTelephoneType_Contact2DB(e.GetType())));
        m.AddText(u"number", e.GetNumber());
    }};

// ContactEmails: email_type <-> type, email_address <-> value.
const ContactSubTableOf<CEmail> Emails = {
    {tables::ContactEmails, &columns::ContactEmails,
     [](SQLMaker& m, Row& r, CContact& c) {
         // Unlike numbers, e-mail types pass no conversion: the stored email_type is the in-memory
         // type.
         c.NewEmail(m.GetString(r, u"email_address"), static_cast<UINT>(m.GetInt(r, u"email_type")),
                    -1);
     }},
    [](const CContact& c) { return c.GetEmailCount(); },
    [](const CContact& c, int i) { return c.GetEmail(i); },
    [](const CEmail& e) { return !e.GetEmail().IsEmpty(); },
    [](SQLMaker& m, const CEmail& e) {
        m.AddUInt(u"email_type", static_cast<UINT>(e.GetType()));
        m.AddText(u"email_address", e.GetEmail());
    }};

// ContactUrls: url_type <-> type, url_address <-> value.
const ContactSubTableOf<CURL> Urls = {
    {tables::ContactUrls, &columns::ContactUrls,
     [](SQLMaker& m, Row& r, CContact& c) {
         c.NewURL(m.GetString(r, u"url_address"), static_cast<UINT>(m.GetInt(r, u"url_type")), -1);
     }},
    [](const CContact& c) { return c.GetURLCount(); },
    [](const CContact& c, int i) { return c.GetURL(i); },
    [](const CURL& e) { return !e.GetURL().IsEmpty(); },
    [](SQLMaker& m, const CURL& e) {
        m.AddUInt(u"url_type", static_cast<UINT>(e.GetType()));
        m.AddText(u"url_address", e.GetURL());
    }};

// ContactAddresses: address_type and the seven texts; address_label is not used.
const ContactSubTableOf<CPostalAddress> Addresses = {
    {tables::ContactAddresses, &columns::ContactAddresses,
     [](SQLMaker& m, Row& r, CContact& c) {
         // The arguments follow the nine-argument CPostalAddress order: post office, extended,
         // street, locality, region, postal code, country, then type. All of them are texts, so
         // swapping two would compile and mislabel the fields.
         c.NewAddress(m.GetString(r, u"post_office"), m.GetString(r, u"extended_address"),
                      m.GetString(r, u"street"), m.GetString(r, u"locality"),
                      m.GetString(r, u"region"), m.GetString(r, u"postal_code"),
                      m.GetString(r, u"country"), static_cast<UINT>(m.GetInt(r, u"address_type")),
                      -1);
     }},
    [](const CContact& c) { return c.GetAddressCount(); },
    [](const CContact& c, int i) { return c.GetAddress(i); },
    [](const CPostalAddress& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const CPostalAddress& e) {
        // Columns are added by name, so this order need not match the read order above.
        m.AddUInt(u"address_type", static_cast<UINT>(e.GetType()));
        m.AddText(u"country", e.country);
        m.AddText(u"postal_code", e.postal_code);
        m.AddText(u"region", e.region);
        m.AddText(u"locality", e.locality);
        m.AddText(u"street", e.street);
        m.AddText(u"extended_address", e.extended_address);
        m.AddText(u"post_office", e.post_office);
    }};

// ContactNicknames: nickname <-> one text of the nicknames list.
const ContactSubTableOf<CString> Nicknames = {
    {tables::ContactNicknames, &columns::ContactNicknames,
     [](SQLMaker& m, Row& r, CContact& c) { c.NewNickname(m.GetString(r, u"nickname")); }},
    [](const CContact& c) { return c.GetNicknameCount(); },
    [](const CContact& c, int i) { return &c.nicknames[i]; },
    [](const CString& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const CString& e) { m.AddText(u"nickname", e); }};

// ContactMessengers: messenger_type, messenger_address; custom_subtype is not used.
const ContactSubTableOf<CMessenger> Messengers = {
    {tables::ContactMessengers, &columns::ContactMessengers,
     [](SQLMaker& m, Row& r, CContact& c) {
         // Here the address comes before the type.
         c.NewMessenger(m.GetString(r, u"messenger_address"),
                        static_cast<UINT>(m.GetInt(r, u"messenger_type")));
     }},
    [](const CContact& c) { return c.GetMessengerCount(); },
    [](const CContact& c, int i) { return c.GetMessenger(i); },
    [](const CMessenger& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const CMessenger& e) {
        // Messenger types are written with AddInt, while numbers, e-mails, URLs and addresses use
        // AddUInt.
        m.AddInt(u"messenger_type", static_cast<int>(e.messenger_type));
        m.AddText(u"messenger_address", e.messenger_address);
    }};

// ContactOrganizations: org_type, org_name, org_position, and org_additional
// holding the first additional text only.
const ContactSubTableOf<COrganization> Organizations = {
    {tables::ContactOrganizations, &columns::ContactOrganizations,
     [](SQLMaker& m, Row& r, CContact& c) {
         c.NewOrganization(m.GetString(r, u"org_name"), m.GetString(r, u"org_position"),
                           m.GetString(r, u"org_additional"),
                           static_cast<UINT>(m.GetInt(r, u"org_type")));
     }},
    [](const CContact& c) { return c.GetOrganizationCount(); },
    [](const CContact& c, int i) { return c.GetOrganization(i); },
    [](const COrganization& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const COrganization& e) {
        m.AddInt(u"org_type", static_cast<int>(e.org_type));
        m.AddText(u"org_name", e.org_name);
        m.AddText(u"org_position", e.org_position);
        // With no additional text the org_additional column is left out of the insert entirely.
        if (!e.org_additional.IsEmpty())
            m.AddText(u"org_additional", e.org_additional[0]);
    }};

// ContactEvents: event_type, event_date (null when missing), event_luna.
const ContactSubTableOf<CContactEvent> Events = {
    {tables::ContactEvents, &columns::ContactEvents,
     [](SQLMaker& m, Row& r, CContact& c) {
         // A missing date gives an event whose IsEmpty is true, so the stored callback makes the
         // next save skip it.
         CContactEvent* event = c.NewContactEvent(m.GetDate(r, u"event_date"),
                                                  static_cast<UINT>(m.GetInt(r, u"event_type")));
         // The constructor takes only date and type, so event_luna is set afterwards. This
         // dereferences the pointer NewContactEvent returns.
         event->event_luna = m.GetInt(r, u"event_luna");
     }},
    [](const CContact& c) { return c.GetContactEventCount(); },
    [](const CContact& c, int i) { return c.GetContactEvent(i); },
    [](const CContactEvent& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const CContactEvent& e) {
        m.AddInt(u"event_type", static_cast<int>(e.event_type));
        m.AddDate(u"event_date", e.event_date);
        m.AddInt(u"event_luna", e.event_luna);
    }};

// ContactComments: comment <-> one text of the comments list.
const ContactSubTableOf<CString> Comments = {
    {tables::ContactComments, &columns::ContactComments,
     [](SQLMaker& m, Row& r, CContact& c) { c.NewComment(m.GetString(r, u"comment")); }},
    [](const CContact& c) { return c.GetCommentCount(); },
    [](const CContact& c, int i) { return &c.comments[i]; },
    [](const CString& e) { return !e.IsEmpty(); },
    [](SQLMaker& m, const CString& e) { m.AddText(u"comment", e); }};

// DeleteContentRows walks this array as well, so it deletes URLs before addresses, unlike
// DeleteDependentRows.
const ContactSubTable* const kAll[kCount] = {&Numbers,       &Emails,    &Urls,
                                             &Addresses,     &Nicknames, &Messengers,
                                             &Organizations, &Events,    &Comments};
}  // namespace contact_tables

CString ContactRows::SelectQuery(const ContactSubTable& table, SQLMaker& maker,
                                 const CString& contactId) {
    // Clear drops columns left in the maker from an earlier use before this table's list is added.
    maker.Clear();
    maker.AddColumns(*table.columns);
    // The contact_id value goes through SQLMaker's key rule described in the header.
    return maker.MakeSelectQuery(table.table, u"contact_id", contactId);
}

long ContactRows::Load(const ContactSubTable& table, PimsDBManager* manager, int contactId,
                       CContact& contact) {
    // This manager exists only when the caller passed none, and it is destroyed when Load returns.
    std::unique_ptr<PimsDBManager> ownManager;
    if (manager == nullptr) {
        ownManager = std::make_unique<PimsDBManager>();
        manager = ownManager.get();
    }
    CString idText;
    // The id is formatted as decimal, so SelectQuery always gets an integer key; for example, 42
    // becomes "42".
    idText.Format(u"%d", contactId);
    SQLMaker maker;
    // The same maker that built the select is later passed to each addFromRow call.
    const CString sql = SelectQuery(table, maker, idText);
    QList<QList<QVariant>> rows = statements::Rows(manager, sql);
    // Each row is appended, so entries the contact already holds in this table are kept.
    for (Row& row : rows) table.addFromRow(maker, row, contact);
    // This is the number of rows read, zero when the contact has none in this table.
    return static_cast<long>(rows.size());
}

void ContactRows::DeleteDependentRows(DBControl* db, const CString& idText) {
    // Addresses go before URLs here (loads and saves take URLs first): the
    // order of the delete statements is part of what the store's triggers see.
    // A delete that fails leaves its rows; the others still run.
    using namespace contact_tables;
    static const ContactSubTable* const kDeleteOrder[kCount] = {
        &Numbers,    &Emails,        &Addresses, &Urls,    &Nicknames,
        &Messengers, &Organizations, &Events,    &Comments};
    CString sql;
    for (const ContactSubTable* table : kDeleteOrder) {
        // idText is pasted into the statement as it stands, which is why it must be a decimal
        // integer.
        sql.Format(u"DELETE FROM %s WHERE contact_id=%s", table->table,
                   static_cast<LPCWSTR>(idText));
        (void)db->execQuery(sql.ToQString());
    }
    // After the nine sub-tables come the group memberships, then the Outlook log, then the
    // extension items.
    sql.Format(u"DELETE FROM Contacts_ContactGroups WHERE contact_id=%s",
               static_cast<LPCWSTR>(idText));
    (void)db->execQuery(sql.ToQString());
    // The Outlook log is keyed by pc_id, not contact_id.
    sql.Format(u"DELETE FROM OutlookContactLog WHERE pc_id=%s", static_cast<LPCWSTR>(idText));
    (void)db->execQuery(sql.ToQString());
    sql.Format(u"DELETE FROM ContactExtensions WHERE contact_id=%s", static_cast<LPCWSTR>(idText));
    (void)db->execQuery(sql.ToQString());
}

void ContactRows::DeleteContentRows(DBControl* db, const CString& idText) {
    CString sql;
    // This follows kAll, so it deletes URLs before addresses.
    for (const ContactSubTable* table : contact_tables::kAll) {
        sql.Format(u"DELETE FROM %s WHERE contact_id=%s", table->table,
                   static_cast<LPCWSTR>(idText));
        (void)db->execQuery(sql.ToQString());
    }
    // Group memberships and then extensions follow, the same relative order as in
    // DeleteDependentRows. No OutlookContactLog statement is issued.
    for (const char16_t* table : {u"Contacts_ContactGroups", u"ContactExtensions"}) {
        sql.Format(u"DELETE FROM %s WHERE contact_id=%s", table, static_cast<LPCWSTR>(idText));
        (void)db->execQuery(sql.ToQString());
    }
}
