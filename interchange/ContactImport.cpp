/*
 * Plans and applies a contact import by giving the shared PlanImport and ApplyPlan templates the
 * contact content key and vcard::ComparableForm.
 */
#include "interchange/ContactImport.h"

#include "interchange/ApplyPlan.h"
#include "interchange/VCard.h"

namespace interchange {

namespace {

// The content key of a contact without a UID: names and sorted numbers.
QString ContentKey(const CContact& c) {
    QStringList numbers;
    for (int i = 0; i < c.GetTelephoneCount(); ++i)
        numbers << c.GetTelephone(i)->GetNumber().ToQString();
    // Sorting makes the key independent of number order: numbers 555 and 111, in either order,
    // give "111" then "555", joined by 0x1F.
    numbers.sort();
    return c.name.family.ToQString() + QChar(0x1F) + c.name.given.ToQString() + QChar(0x1F) +
           numbers.join(QChar(0x1F));
}

}  // namespace

std::vector<ContactPlan> PlanContactImport(int profileId,
                                           std::vector<std::unique_ptr<CContact>> incoming) {
    CContacts stored;
    stored.OpenFromDB(profileId, 1);
    stored.OpenGroupPairs(profileId);
    std::vector<const CContact*> records;
    // These pointers refer into stored, which ends with this call. PlanImport reads them only
    // while planning, and the plan it returns holds only incoming records.
    for (int i = 0; i < stored.GetCount(); ++i) records.push_back(stored.GetAt(i));
    return PlanImport(records, std::move(incoming), &ContactPlan::contact, ContentKey,
                      vcard::ComparableForm);
}

long ApplyContactImport(int profileId, std::vector<ContactPlan>& plan, CWnd* window, UINT message) {
    return ApplyPlan<CContacts>(profileId, plan, &ContactPlan::contact, window, message);
}

}  // namespace interchange
