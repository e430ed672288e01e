// Sample contacts shared by the contact tests.
#pragma once

#include "contacts/Contacts.h"

// Fills every list of a contact, with non-Latin names and an apostrophe.
inline void PopulateContact(CContact& c, int n = 0) {
    // The number n becomes a suffix on the family name and the first telephone, so contacts filled
    // in bulk differ from one another and can be told apart after a load.
    CString suffix;
    suffix.Format(u"%d", n);
    // The apostrophe makes every saved statement that carries the family name double its quote.
    c.name.family = CString(u"O'Brien") + suffix;
    c.name.given = u"Zoë";
    c.name.additional = u"Мария";
    c.name.prefix = u"Dr";
    c.name.suffix = u"Jr";
    c.phonetic_name.family = u"オブライエン";
    c.phonetic_name.given = u"ゾエ";
    c.phonetic_name.additional = u"マリア";
    c.org_title = u"Engineer";
    c.photo = u"/photos/zoe's.png";
    c.favorite = 1;
    // Fractional day values give the three time stamps distinct time-of-day parts, so the round
    // trip shows the fraction survives.
    c.created_time = COleDateTime(40000.25);
    c.modified_time = COleDateTime(40001.5);
    c.xmodified_time = COleDateTime(40002.75);
    c.outlook_id = u"0000AB";
    c.NewAddress(u"PO 1", u"Flat 2", u"Main St", u"Town", u"Region", u"12345", u"Land", 4, -1);
    // Only street and country are filled here, in non-Latin text.
    c.NewAddress(u"", u"", u"北京路", u"", u"", u"", u"中国", 0x10000002, -1);
    c.NewTelephone(CString(u"+49123") + suffix, 2, false, -1);
    c.NewTelephone(u"0800", 0x80000001u, false, -1);
    c.NewEmail(u"zoe@x.org", 1, -1);
    c.NewEmail(u"o'brien@x.org", 2, -1);
    c.NewURL(u"http://x.org/?a='1'", 1, -1);
    c.NewNickname(u"Zo");
    c.NewNickname(u"Зоя");
    c.NewMessenger(u"zoe@im", 3);
    c.NewOrganization(u"Acme", u"Lead", u"R&D", 1);
    // Only the first event gets event_luna set, and the round trip checks that it comes back on
    // that event.
    c.NewContactEvent(COleDateTimeNull(30000.0), 1)->event_luna = 1;
    c.NewContactEvent(COleDateTimeNull(31000.5), 2);
    c.NewComment(u"likes tea");
    c.NewComment(u"it's fine");
}
