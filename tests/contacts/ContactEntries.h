// The sub-table entries of a contact as the contact tests write and compare
// them: rows written with plain SQL, and entries spelt out line by line.
#pragma once

#include <QString>
#include <QStringList>

#include "contacts/Contacts.h"
#include "support/DateLine.h"

// Insert statements of one row in each of the nine sub-tables for contact
// `id`, tagged with `tag`; an explicit row id (when given) puts them out of
// insertion order.
inline QStringList SubTableRows(int id, const QString& tag, int rowId = 0) {
    // A rowId of 0 or less puts the SQL literal NULL in the key column, so the store picks each
    // row id itself; a positive rowId, such as 500, is written as the key of the row in all nine
    // tables.
    const QString key = rowId > 0 ? QString::number(rowId) : QStringLiteral("NULL");
    // Every template uses %1 for the contact id, %2 for the tag and %3 for the row key, so the
    // single substitution below fills all nine statements the same way.
    QStringList sql = {
        "insert into ContactNumbers(number_id, contact_id, number_type, number) values "
        "(%3, %1, 2, '%2')",
        "insert into ContactEmails(email_id, contact_id, email_type, email_address) values "
        "(%3, %1, 1, '%2@x')",
        "insert into ContactUrls(url_id, contact_id, url_type, url_address) values "
        "(%3, %1, 3, 'http://%2')",
        "insert into ContactAddresses(address_id, contact_id, address_label, address_type, "
        "street, country) values (%3, %1, 'lbl', 4, '%2 St', 'Land')",
        "insert into ContactNicknames(nickname_id, contact_id, nickname) values (%3, %1, '%2')",
        "insert into ContactMessengers(messenger_id, contact_id, messenger_type, "
        "messenger_address) values (%3, %1, 5, '%2@im')",
        "insert into ContactOrganizations(org_id, contact_id, org_type, org_name, "
        "org_position, org_additional) values (%3, %1, 1, '%2 Inc', 'Lead', 'R&D')",
        "insert into ContactEvents(event_id, contact_id, event_type, event_date, event_luna, "
        "custom_subtype) values (%3, %1, 1, 30000.5, 1, '%2')",
        "insert into ContactComments(comment_id, contact_id, comment) values (%3, %1, '%2')",
    };
    // The first arg fills the lowest placeholder, %1, and the two-argument arg then fills %2 and
    // %3 in one pass; for example, id 7, tag "b1" and no rowId give "... values (NULL, 7, 2,
    // 'b1')" for ContactNumbers.
    for (QString& s : sql) s = s.arg(id).arg(tag, key);
    return sql;
}

// Every sub-table entry of a contact, one line each, every field spelt out.
inline QStringList EntryLines(const CContact& c) {
    // Lines come out table by table in a fixed order (numbers, emails, URLs, addresses, nicknames,
    // messengers, organizations, events, comments) and, within a table, in the contact's list
    // order, so two contacts match only when their entries also come in the same order.
    QStringList lines;
    for (int i = 0; i < c.GetTelephoneCount(); ++i) {
        const CTelephoneNumber* e = c.GetTelephone(i);
        // The tag and default flag are part of the line, so two numbers with the same text but a
        // different tag or default flag give different lines.
        lines << QStringLiteral("number|%1|%2|%3|%4")
                     .arg(e->GetNumber().ToQString())
                     .arg(e->GetType())
                     .arg(e->tag)
                     .arg(e->is_default);
    }
    for (int i = 0; i < c.GetEmailCount(); ++i) {
        const CEmail* e = c.GetEmail(i);
        lines << QStringLiteral("email|%1|%2|%3")
                     .arg(e->GetEmail().ToQString())
                     .arg(e->GetType())
                     .arg(e->tag);
    }
    for (int i = 0; i < c.GetURLCount(); ++i) {
        const CURL* e = c.GetURL(i);
        lines << QStringLiteral("url|%1|%2|%3")
                     .arg(e->GetURL().ToQString())
                     .arg(e->GetType())
                     .arg(e->tag);
    }
    for (int i = 0; i < c.GetAddressCount(); ++i) {
        const CPostalAddress* e = c.GetAddress(i);
        // The address fields are joined from a list rather than chained arg calls, so every field
        // keeps its separator even when it is empty, and each line always has ten columns.
        lines << QStringList{QStringLiteral("address"),       e->post_office.ToQString(),
                             e->extended_address.ToQString(), e->street.ToQString(),
                             e->locality.ToQString(),         e->region.ToQString(),
                             e->postal_code.ToQString(),      e->country.ToQString(),
                             QString::number(e->GetType()),   QString::number(e->tag)}
                     .join('|');
    }
    // Nicknames carry no type or tag, so the text alone is compared.
    for (int i = 0; i < c.GetNicknameCount(); ++i)
        lines << QStringLiteral("nickname|") + c.GetNickname(i).ToQString();
    for (int i = 0; i < c.GetMessengerCount(); ++i) {
        const CMessenger* e = c.GetMessenger(i);
        // Messenger lines hold only the address and type; messengers are not given a tag here.
        lines << QStringLiteral("messenger|%1|%2")
                     .arg(e->messenger_address.ToQString())
                     .arg(e->messenger_type);
    }
    for (int i = 0; i < c.GetOrganizationCount(); ++i) {
        const COrganization* e = c.GetOrganization(i);
        // The additional values are joined with commas in their stored order, so ["R&D"] gives
        // "R&D" and two values in the other order give a different line.
        QStringList additional;
        for (INT_PTR k = 0; k < e->org_additional.GetSize(); ++k)
            additional << e->org_additional[k].ToQString();
        // The three strings fill %1 to %3 in one pass, and the type then fills %4, giving for
        // example "organization|a1 Inc|Lead|R&D|1".
        lines << QStringLiteral("organization|%1|%2|%3|%4")
                     .arg(e->org_name.ToQString(), e->org_position.ToQString(),
                          additional.join(','))
                     .arg(e->org_type);
    }
    for (int i = 0; i < c.GetContactEventCount(); ++i) {
        const CContactEvent* e = c.GetContactEvent(i);
        // The date goes through DateLine, so two events compare by that text together with their
        // type and luna flag.
        lines << QStringLiteral("event|%1|%2|%3")
                     .arg(DateLine(e->event_date))
                     .arg(e->event_type)
                     .arg(e->event_luna);
    }
    for (int i = 0; i < c.GetCommentCount(); ++i)
        lines << QStringLiteral("comment|") + c.GetComment(i).ToQString();
    return lines;
}
