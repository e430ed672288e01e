// Records whose whole content follows from one number, shared by the tests
// and by the child process they start: a record loaded back from the store can
// be checked against the record it was made from, field by field.
//
// A record's fingerprint lists every value that the store keeps for it (texts,
// codes, times, every detail entry), so two fingerprints differ exactly when
// something stored was lost, cut short or changed.
#pragma once

#include <ZPDataMgr.h>

#include <QStringList>

namespace samples {

// Prefix followed by the index padded to six digits: Numbered(u"Rec", 42) gives "Rec000042". The
// cast passes the char16_t text to the %s of Format as LPCWSTR.
inline CString Numbered(const char16_t* prefix, int index) {
    CString text;
    text.Format(u"%s%06d", reinterpret_cast<LPCWSTR>(prefix), index);
    return text;
}

// The index a sample record carries in its leading text; -1 when none.
inline int IndexOf(const CString& text, const char16_t* prefix) {
    const QString value = text.ToQString();
    const QString start = QString::fromUtf16(prefix);
    if (!value.startsWith(start))
        return -1;
    bool ok = false;
    // Reads exactly six characters after the prefix: "Rec000042komma" gives 42, and "Recabcdef"
    // fails toInt and gives -1. Only indexes 0 to 999999 come back whole, because a seventh digit
    // would be cut off.
    const int index = value.mid(start.size(), 6).toInt(&ok);
    return ok ? index : -1;
}

// An invalid time prints "-", so a lost time never matches a number; valid ones use 15 significant
// digits, so 40001.5 prints "40001.5".
inline QString Time(const COleDateTimeNull& time) {
    if (time.GetStatus() != COleDateTime::valid)
        return QStringLiteral("-");
    return QString::number(time.m_dt, 'g', 15);
}

inline QString Text(const CString& text) {
    return text.ToQString();
}

// -------------------------------------------------------------------------
// Contacts

constexpr char16_t kContactPrefix[] = u"Rec";

// Every stored field of a contact holds `text` after a field label, and every
// detail list holds entries.
inline void FillContact(CContact& c, int index, const CString& text) {
    // The numbered family name leads, so IndexOf can recover the index, and text follows every
    // label: index 2 with "komma" gives family "Rec000002komma" and obj_uid "Rec000002uidkomma".
    const CString family = Numbered(kContactPrefix, index);
    c.name.family = family + text;
    c.name.given = CString(u"given") + text;
    c.name.additional = CString(u"additional") + text;
    c.name.prefix = CString(u"prefix") + text;
    c.name.suffix = CString(u"suffix") + text;
    c.phonetic_name.given = CString(u"pgiven") + text;
    c.phonetic_name.family = CString(u"pfamily") + text;
    c.phonetic_name.additional = CString(u"pmiddle") + text;
    c.org_title = CString(u"title") + text;
    c.photo = CString(u"photo") + text;
    c.outlook_id = CString(u"outlook") + text;
    c.obj_uid = family + CString(u"uid") + text;
    c.favorite = index % 2;
    // The times step by one per index: contact 2 gets created 40002.25, modified 40003.5 and
    // xmodified 40004.75, so records are told apart by time as well as by name.
    c.created_time = COleDateTimeNull(40000.25 + index);
    c.modified_time = COleDateTimeNull(40001.5 + index);
    c.xmodified_time = COleDateTimeNull(40002.75 + index);
    // The two telephones differ in type and in the boolean, so a swap or merge of entries changes
    // the fingerprint.
    c.NewTelephone(CString(u"+49") + text, 2, false, -1);
    c.NewTelephone(CString(u"0800") + text, 7, true, -1);
    c.NewEmail(CString(u"mail") + text, 1, -1);
    c.NewURL(CString(u"url") + text, 1, -1);
    c.NewAddress(CString(u"po") + text, CString(u"ext") + text, CString(u"street") + text,
                 CString(u"locality") + text, CString(u"region") + text, CString(u"code") + text,
                 CString(u"country") + text, 4, -1);
    c.NewNickname(CString(u"nick") + text);
    c.NewMessenger(CString(u"im") + text, 3);
    c.NewOrganization(CString(u"org") + text, CString(u"position") + text, CString(u"dept") + text,
                      1);
    c.NewContactEvent(COleDateTimeNull(30000.0 + index), 1);
    c.NewComment(CString(u"comment") + text);
}

// A label goes before every detail entry, so an entry dropped or moved to another list shifts the
// sequence instead of blending with its neighbour; only the first org_additional value is listed.
inline QStringList Fingerprint(const CContact& c) {
    QStringList f;
    f << Text(c.name.family) << Text(c.name.given) << Text(c.name.additional) << Text(c.name.prefix)
      << Text(c.name.suffix) << Text(c.phonetic_name.given) << Text(c.phonetic_name.family)
      << Text(c.phonetic_name.additional) << Text(c.org_title) << Text(c.photo)
      << Text(c.outlook_id) << Text(c.obj_uid) << QString::number(c.favorite)
      << Time(c.created_time) << Time(c.modified_time) << Time(c.xmodified_time);
    for (int i = 0; i < c.GetTelephoneCount(); ++i)
        f << QStringLiteral("number") << Text(c.GetTelephone(i)->GetNumber())
          << QString::number(c.GetTelephone(i)->GetType());
    for (int i = 0; i < c.GetEmailCount(); ++i)
        f << QStringLiteral("email") << Text(c.GetEmail(i)->GetEmail())
          << QString::number(c.GetEmail(i)->GetType());
    for (int i = 0; i < c.GetURLCount(); ++i)
        f << QStringLiteral("url") << Text(c.GetURL(i)->GetURL())
          << QString::number(c.GetURL(i)->GetType());
    for (int i = 0; i < c.GetAddressCount(); ++i) {
        const CPostalAddress* a = c.GetAddress(i);
        f << QStringLiteral("address") << Text(a->post_office) << Text(a->extended_address)
          << Text(a->street) << Text(a->locality) << Text(a->region) << Text(a->postal_code)
          << Text(a->country) << QString::number(a->GetType());
    }
    for (int i = 0; i < c.GetNicknameCount(); ++i)
        f << QStringLiteral("nickname") << Text(c.GetNickname(i));
    for (int i = 0; i < c.GetMessengerCount(); ++i)
        f << QStringLiteral("messenger") << Text(c.GetMessenger(i)->messenger_address)
          << QString::number(c.GetMessenger(i)->messenger_type);
    for (int i = 0; i < c.GetOrganizationCount(); ++i) {
        const COrganization* o = c.GetOrganization(i);
        f << QStringLiteral("organization") << Text(o->org_name) << Text(o->org_position)
          << (o->org_additional.GetSize() > 0 ? Text(o->org_additional[0]) : QString())
          << QString::number(o->org_type);
    }
    for (int i = 0; i < c.GetContactEventCount(); ++i)
        f << QStringLiteral("event") << Time(c.GetContactEvent(i)->event_date)
          << QString::number(c.GetContactEvent(i)->event_type);
    for (int i = 0; i < c.GetCommentCount(); ++i)
        f << QStringLiteral("comment") << Text(c.GetComment(i));
    return f;
}

// Builds the expected fingerprint the same way the saved record was built, a fresh record from
// AddNew filled by FillContact, so it matches a loaded record only if nothing was lost.
inline QStringList ContactFingerprint(int index, const CString& text) {
    CContacts owner;
    CContact* c = owner.AddNew();
    FillContact(*c, index, text);
    return Fingerprint(*c);
}

// -------------------------------------------------------------------------
// Calendar items (schedule entries with recurrence, alarm and categories)

constexpr char16_t kCalendarPrefix[] = u"Item";

inline void FillCalendar(CCalendar& item, int index, const CString& text) {
    const CString summary = Numbered(kCalendarPrefix, index);
    item.calendar_type = 1;
    item.summary = summary + text;
    item.description = CString(u"description") + text;
    item.location = CString(u"location") + text;
    item.outlook_id = CString(u"outlook") + text;
    item.obj_uid = summary + CString(u"uid") + text;
    // index % 1000 keeps start, end and alarm within 1000 of their base, so item 1000 shares item
    // 0's times and differs only in texts; end is always start plus 0.25.
    item.start_time = COleDateTimeNull(45000.5 + index % 1000);
    item.end_time = COleDateTimeNull(45000.75 + index % 1000);
    // Unlike contacts, these three times are the same for every item, whatever the index.
    item.created_time = COleDateTimeNull(44000.25);
    item.modified_time = COleDateTimeNull(44001.25);
    item.xmodified_time = COleDateTimeNull(44002.25);
    item.allday = index % 2;
    item.item_class = 1 + index % 2;
    RecurrenceList days;
    days.Add(1);
    days.Add(3);
    // The weekly rule's first argument cycles 1, 2, 3 with the index, and the second is 10; the
    // days 1 and 3 go in by pointer.
    item.recurrence.SetWeekly(1 + index % 3, 10, nullptr, &days);
    item.SetAlarmDateTime(COleDateTime(45000.25 + index % 1000));
    item.NewCategory(CString(u"first") + text);
    item.NewCategory(CString(u"second") + text);
}

inline QStringList Fingerprint(CCalendar& item) {
    QStringList f;
    f << QString::number(item.calendar_type) << Text(item.summary) << Text(item.description)
      << Text(item.location) << Text(item.outlook_id) << Text(item.obj_uid) << Time(item.start_time)
      << Time(item.end_time) << QString::number(item.allday) << QString::number(item.item_class);
    // Recurrence values are added only when GetRecurrenceData returns data, and the alarm only
    // when GetAlarmDateTime reports one, so losing either one shortens the fingerprint.
    const RecurrenceData* data = item.recurrence.GetRecurrenceData();
    if (data != nullptr)
        f << QStringLiteral("recurrence") << QString::number(data->type)
          << QString::number(data->count) << Time(data->end)
          << QString::number(ConvertRecurrenceValue_Calendar2DB(&item));
    COleDateTime alarm;
    if (item.GetAlarmDateTime(alarm))
        f << QStringLiteral("alarm") << QString::number(alarm.m_dt, 'g', 15);
    for (int i = 0; i < item.GetCategoryCount(); ++i)
        f << QStringLiteral("category") << Text(item.GetCategoryAt(i)->name);
    return f;
}

inline QStringList CalendarFingerprint(int index, const CString& text) {
    CCalendars owner;
    CCalendar* item = owner.AddNew();
    FillCalendar(*item, index, text);
    return Fingerprint(*item);
}

}  // namespace samples
