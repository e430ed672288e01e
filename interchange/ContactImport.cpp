#include "interchange/ContactImport.h"

#include <algorithm>

#include "interchange/ApplyPlan.h"
#include "interchange/VCard.h"
#include "model/Utilities.h"

namespace interchange {

namespace {

// The content key of a contact without a UID: names and sorted numbers.
QString ContentKey(const CContact& c) {
    QStringList numbers;
    for (int i = 0; i < c.GetTelephoneCount(); ++i)
        numbers << c.GetTelephone(i)->GetNumber().ToQString();
    numbers.sort();
    return c.name.family.ToQString() + QChar(0x1F) + c.name.given.ToQString() + QChar(0x1F) +
           numbers.join(QChar(0x1F));
}

// What an update keeps from the stored record when the card does not carry it.
void CarryOver(const CContact& stored, CContact& incoming) {
    incoming.id = stored.id;
    if (incoming.obj_uid.IsEmpty())
        incoming.obj_uid = stored.obj_uid;
    if (incoming.outlook_id.IsEmpty())
        incoming.outlook_id = stored.outlook_id;
    if (incoming.created_time.GetStatus() != COleDateTime::valid)
        incoming.created_time = stored.created_time;
}

}  // namespace

std::vector<ContactPlan> PlanContactImport(int profileId,
                                           std::vector<std::unique_ptr<CContact>> incoming) {
    CContacts stored;
    stored.OpenFromDB(profileId, 1);
    stored.OpenGroupPairs(profileId);
    // The records an incoming contact may be: the stored ones (plan index -1),
    // then those of this import so far.
    std::vector<std::pair<const CContact*, int>> known;
    for (int i = 0; i < stored.GetCount(); ++i) known.emplace_back(stored.GetAt(i), -1);
    std::vector<ContactPlan> plan;
    plan.reserve(incoming.size());
    for (std::unique_ptr<CContact>& contact : incoming) {
        const std::pair<const CContact*, int>* match = nullptr;
        for (auto it = known.rbegin(); it != known.rend() && match == nullptr; ++it) {
            const CContact* candidate = it->first;
            const bool same = contact->obj_uid.IsEmpty()
                                  ? ContentKey(*candidate) == ContentKey(*contact)
                                  : candidate->obj_uid == contact->obj_uid;
            if (same)
                match = &*it;
        }
        ContactPlan entry;
        if (match == nullptr) {
            entry.outcome = Outcome::kNew;
            contact->id = -1;
            if (contact->obj_uid.IsEmpty())
                contact->obj_uid = NewObjUid();
        } else {
            CarryOver(*match->first, *contact);
            const bool equal =
                vcard::ComparableForm(*match->first) == vcard::ComparableForm(*contact);
            entry.outcome = equal ? Outcome::kUnchanged : Outcome::kUpdated;
            if (!equal && match->second >= 0)
                plan[static_cast<std::size_t>(match->second)].superseded = true;
        }
        entry.contact = std::move(contact);
        known.emplace_back(entry.contact.get(), static_cast<int>(plan.size()));
        plan.push_back(std::move(entry));
    }
    return plan;
}

long ApplyContactImport(int profileId, std::vector<ContactPlan>& plan, CWnd* window, UINT message) {
    return ApplyPlan<CContacts>(profileId, plan, &ContactPlan::contact, window, message);
}

}  // namespace interchange
