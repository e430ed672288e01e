// What the sync needs to know of each record family, written once per family:
// how its records are loaded, compared, written as text, read from text,
// saved and trashed. Private to dav/.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "calendar/Calendars.h"
#include "contacts/Contacts.h"
#include "dav/Mapping.h"

namespace dav {

struct ContactFamily {
    using Record = CContact;
    using Collection = CContacts;
    static constexpr Kind kKind = Kind::kContacts;
    static constexpr bool kContacts = true;
    static const char* Noun() { return "contacts"; }
    static QString Suffix() { return QStringLiteral(".vcf"); }
    static QByteArray ContentType() { return "text/vcard; charset=utf-8"; }

    // Every record of the profile, trash included.
    static void Load(int profileId, bool withJournals, Collection& into);
    static QByteArray Form(const Record& record);
    static QByteArray Text(const Record& record);
    // The records of one item's text; `error` set when there are none.
    static std::vector<std::unique_ptr<Record>> Read(const QByteArray& text, QString& error);
    // Saves the records (new ones get ids, known UIDs update their record in
    // place); false when the save failed.
    static bool Save(int profileId, std::vector<std::unique_ptr<Record>>& records);
    static bool Trash(int profileId, const std::vector<int>& ids);
    static bool Restore(int profileId, const std::vector<int>& ids);
};

struct CalendarFamily {
    using Record = CCalendar;
    using Collection = CCalendars;
    static constexpr Kind kKind = Kind::kCalendar;
    static constexpr bool kContacts = false;
    static const char* Noun() { return "calendar items"; }
    static QString Suffix() { return QStringLiteral(".ics"); }
    static QByteArray ContentType() { return "text/calendar; charset=utf-8"; }

    // Schedule entries and to-dos; memos too `withJournals`.
    static void Load(int profileId, bool withJournals, Collection& into);
    static QByteArray Form(const Record& record);
    static QByteArray Text(const Record& record);
    static std::vector<std::unique_ptr<Record>> Read(const QByteArray& text, QString& error);
    static bool Save(int profileId, std::vector<std::unique_ptr<Record>>& records);
    static bool Trash(int profileId, const std::vector<int>& ids);
    static bool Restore(int profileId, const std::vector<int>& ids);
};

}  // namespace dav
