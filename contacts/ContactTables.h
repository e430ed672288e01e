// The nine sub-tables of a contact (numbers, e-mails, URLs, addresses,
// nicknames, messengers, organizations, events, comments), each described once:
// its table, its select list, how a selected row becomes an entry of the
// contact, which entries are stored and how an entry becomes an insert. The
// loaders, insert builders, savers and deletes of the contact store are all
// driven from these descriptions.
//
// Internal to the contact store; hosts use CContact and CContacts.
#pragma once

#include <QList>
#include <QVariant>

#include "contacts/Contact.h"
#include "storage/Catalogue.h"
#include "storage/SQLMaker.h"
#include "storage/Statements.h"

class DBControl;

// What every sub-table shares, whatever the kind of its entries.
struct ContactSubTable {
    LPCWSTR table;
    const ColumnList* columns;
    // Appends the entry held by a row selected with `columns` to the contact.
    void (*addFromRow)(SQLMaker& maker, QList<QVariant>& row, CContact& contact);
};

// A sub-table together with the contact's entries it stores.
template <class Entry>
struct ContactSubTableOf : ContactSubTable {
    int (*count)(const CContact& contact);
    const Entry* (*at)(const CContact& contact, int index);
    // False for an entry the saver skips (an empty one).
    bool (*stored)(const Entry& entry);
    // Adds the entry's columns (those after contact_id) to an insert.
    void (*addValues)(SQLMaker& maker, const Entry& entry);
};

namespace contact_tables {
extern const ContactSubTableOf<CTelephoneNumber> Numbers;
extern const ContactSubTableOf<CEmail> Emails;
extern const ContactSubTableOf<CURL> Urls;
extern const ContactSubTableOf<CPostalAddress> Addresses;
extern const ContactSubTableOf<CString> Nicknames;
extern const ContactSubTableOf<CMessenger> Messengers;
extern const ContactSubTableOf<COrganization> Organizations;
extern const ContactSubTableOf<CContactEvent> Events;
extern const ContactSubTableOf<CString> Comments;

// All nine, in the order a contact's entries are loaded and saved.
inline constexpr int kCount = 9;
extern const ContactSubTable* const kAll[kCount];
}  // namespace contact_tables

// The shared code of the sub-tables.
struct ContactRows {
    // The select of a table keyed by contact_id; an id text that is not a
    // decimal integer goes in quoted (SQLMaker's rule); an empty one gives no key.
    static CString SelectQuery(const ContactSubTable& table, SQLMaker& maker,
                               const CString& contactId);

    // Appends the entries stored for `contactId` to `contact`; the number of
    // rows read. Without a manager, one is opened for the call and closed again.
    static long Load(const ContactSubTable& table, PimsDBManager* manager, int contactId,
                     CContact& contact);

    // The insert of one entry for `contactId`; the empty text for a null entry.
    template <class Entry>
    static CString InsertQuery(const ContactSubTableOf<Entry>& table, int contactId,
                               const Entry* entry) {
        if (entry == nullptr)
            return CString();
        SQLMaker maker;
        maker.Clear();
        maker.AddInt(u"contact_id", contactId);
        table.addValues(maker, *entry);
        return maker.MakeInsertQuery(table.table);
    }

    // Inserts the contact's stored entries of one table, in list order, under
    // its id, through its manager (opening one for the contact when none is
    // attached). Calls onInserted(entry, newRowId) after each insert. 1 on
    // success, 0 at the first failing insert.
    template <class Entry, class OnInserted>
    static int Save(const ContactSubTableOf<Entry>& table, CContact& contact,
                    OnInserted onInserted) {
        for (int i = 0; i < table.count(contact); ++i) {
            const Entry& entry = *table.at(contact, i);
            if (!table.stored(entry))
                continue;
            const CString sql = InsertQuery(table, contact.id, &entry);
            const int rowId = statements::Insert(contact.ManagerForSave(), sql);
            if (rowId < 0)
                return 0;
            onInserted(entry, rowId);
        }
        return 1;
    }

    template <class Entry>
    static int Save(const ContactSubTableOf<Entry>& table, CContact& contact) {
        return Save(table, contact, [](const Entry&, int) {});
    }

    // Deletes the rows that hang on a contact id (its sub-table rows, group
    // memberships and Outlook log entries); `idText` must be a decimal integer.
    static void DeleteDependentRows(DBControl* db, const CString& idText);
    // The rows that make up a contact's content besides its main row: the nine
    // sub-tables, the group memberships and the extension items (the Outlook
    // log stays).
    static void DeleteContentRows(DBControl* db, const CString& idText);
};
