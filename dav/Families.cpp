/*
 * Implements the two family adapters by handing each step to the contact and calendar stores and
 * to the vCard and iCalendar readers and writers of interchange. Read gathers every record parsed
 * from one item's text; Save runs the import planner, applies the plan and hands the planned
 * records back through the caller's vector; Trash and Restore pass record ids as decimal text to
 * the stores' trash calls.
 */
#include "dav/Families.h"

#include "interchange/Interchange.h"

namespace dav {

namespace {

// Appends each id as decimal text, in the order given; an empty list appends nothing.
void IdTexts(const std::vector<int>& ids, CStringArray& texts) {
    for (const int id : ids) texts.Add(CString(QString::number(id)));
}

}  // namespace

void ContactFamily::Load(int profileId, bool, Collection& into) {
    into.OpenFromDB(profileId, 1);
    into.OpenGroupPairs(profileId);
    into.MarkDefaultNumbers(profileId);
}

QByteArray ContactFamily::Form(const Record& record) {
    return vcard::ComparableForm(record);
}

QByteArray ContactFamily::Text(const Record& record) {
    return vcard::WriteContact(record, vcard::Version::k30);
}

std::vector<std::unique_ptr<CContact>> ContactFamily::Read(const QByteArray& text, QString& error) {
    vcard::ReadFile file = vcard::ReadContacts(text);
    std::vector<std::unique_ptr<CContact>> records;
    // Cards that failed to parse are skipped and only the first failure's message is kept, so a
    // text with one good and one bad card returns the good record and still sets `error`.
    for (vcard::ReadCard& card : file.cards) {
        if (card.contact)
            records.push_back(std::move(card.contact));
        else if (error.isEmpty())
            error = card.error;
    }
    // An empty text with no file-level error gives "no vCard in it".
    if (records.empty() && error.isEmpty())
        error = file.error.isEmpty() ? QStringLiteral("no vCard in it") : file.error;
    return records;
}

bool ContactFamily::Save(int profileId, std::vector<std::unique_ptr<CContact>>& records) {
    // The records move into the plan; after the apply they are moved back in plan order, so the
    // caller reads the saved records from the same vector.
    std::vector<interchange::ContactPlan> plan =
        interchange::PlanContactImport(profileId, std::move(records));
    const long saved = interchange::ApplyContactImport(profileId, plan, nullptr, 0);
    records.clear();
    for (interchange::ContactPlan& entry : plan) records.push_back(std::move(entry.contact));
    // A negative count from the apply is the only failure signal.
    return saved >= 0;
}

bool ContactFamily::Trash(int profileId, const std::vector<int>& ids) {
    CStringArray texts;
    IdTexts(ids, texts);
    CContacts contacts;
    // Success only when the store call returns exactly 1.
    return contacts.TrashFromDB(texts, profileId) == 1;
}

bool ContactFamily::Restore(int profileId, const std::vector<int>& ids) {
    CStringArray texts;
    IdTexts(ids, texts);
    CContacts contacts;
    return contacts.RestoreFromTrash(texts, profileId) == 1;
}

void CalendarFamily::Load(int profileId, bool withJournals, Collection& into) {
    into.OpenFromDB(profileId, calendar_kind::kSchedule, 1);
    into.OpenFromDB(profileId, calendar_kind::kTodo, 1);
    if (withJournals)
        into.OpenFromDB(profileId, calendar_kind::kMemo, 1);
    // Loaded after every item kind, so attendees are present for each item that is compared.
    into.OpenFromDB_Attendees();  // they travel, so they take part in the comparison
}

QByteArray CalendarFamily::Form(const Record& record) {
    return ical::ComparableForm(record);
}

QByteArray CalendarFamily::Text(const Record& record) {
    // Each item is written as a calendar of its own, one item per resource.
    return ical::WriteCalendar({&record});
}

std::vector<std::unique_ptr<CCalendar>> CalendarFamily::Read(const QByteArray& text,
                                                             QString& error) {
    ical::ReadCalendarFile file = ical::ReadCalendar(text);
    std::vector<std::unique_ptr<CCalendar>> records;
    for (ical::ReadItem& item : file.items) {
        if (item.item)
            records.push_back(std::move(item.item));
        else if (error.isEmpty())
            error = item.error;
    }
    // An empty text with no file-level error gives "no calendar item in it".
    if (records.empty() && error.isEmpty())
        error = file.error.isEmpty() ? QStringLiteral("no calendar item in it") : file.error;
    return records;
}

bool CalendarFamily::Save(int profileId, std::vector<std::unique_ptr<CCalendar>>& records) {
    std::vector<interchange::CalendarPlan> plan =
        interchange::PlanCalendarImport(profileId, std::move(records));
    const long saved = interchange::ApplyCalendarImport(profileId, plan, nullptr, 0);
    records.clear();
    for (interchange::CalendarPlan& entry : plan) records.push_back(std::move(entry.item));
    return saved >= 0;
}

bool CalendarFamily::Trash(int profileId, const std::vector<int>& ids) {
    CStringArray texts;
    IdTexts(ids, texts);
    CCalendars items;
    return items.TrashFromDB(0, texts, profileId) == 1;
}

bool CalendarFamily::Restore(int profileId, const std::vector<int>& ids) {
    CStringArray texts;
    IdTexts(ids, texts);
    CCalendars items;
    return items.RestoreFromTrash(texts, profileId) == 1;
}

}  // namespace dav
