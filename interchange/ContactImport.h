// Import of read contacts into a profile, so that importing the same file
// again changes nothing:
//   - a contact whose UID is an obj_uid of the profile (live or trashed) is
//     that record: it is updated in place (same id) when it differs and left
//     alone when it is equal;
//   - a contact without a UID is that record when family name, given name and
//     numbers are the same;
//   - any other contact is new; a later contact of the same import that is the
//     same record and differs takes its place (the last one is saved).
// "Equal" is vcard::ComparableForm: every field the card carries. What a card
// does not carry (creation time, Outlook identifier, a UID the file lacked) is
// taken from the record it updates. Each contact is saved whole or not at all
// (CContacts::SaveReplacingToDB).
#pragma once

#include <memory>
#include <vector>

#include "contacts/Contacts.h"
#include "platform/Export.h"

namespace interchange {

enum class Outcome { kNew, kUpdated, kUnchanged };

struct ContactPlan {
    std::unique_ptr<CContact> contact;  // with the id of the record it updates
    Outcome outcome = Outcome::kNew;
    // A later contact of the same import is the same record and differs: that
    // one is saved in this one's place.
    bool superseded = false;
};

// Decides the outcome of each incoming contact against the profile's records.
ZPDATAMGR_EXPORT std::vector<ContactPlan> PlanContactImport(
    int profileId, std::vector<std::unique_ptr<CContact>> incoming);

// Saves the new and updated contacts of a plan, reporting progress to
// `window` with `message` (the collection's progress protocol); the number
// saved, or SaveToDB's negative results.
ZPDATAMGR_EXPORT long ApplyContactImport(int profileId, std::vector<ContactPlan>& plan,
                                         CWnd* window, UINT message);

}  // namespace interchange
