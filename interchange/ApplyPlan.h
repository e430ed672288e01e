// Saving the new and updated records of an import plan, written once for
// contacts and calendar items (private to interchange/).
#pragma once

#include <memory>
#include <vector>

#include "interchange/ContactImport.h"
#include "platform/Afx.h"

namespace interchange {

// Saves copies of the plan's records that are new or changed (and not
// superseded by a later one) through the collection's SaveReplacingToDB, then
// gives each planned record the id it was stored under. Returns what the save
// returned.
template <class Collection, class Plan, class Record>
long ApplyPlan(int profileId, std::vector<Plan>& plan, std::unique_ptr<Record> Plan::*record,
               CWnd* window, UINT message) {
    Collection toSave(window, message);
    std::vector<Plan*> saved;
    for (Plan& entry : plan) {
        if (entry.outcome == Outcome::kUnchanged || entry.superseded)
            continue;
        Record* copy = toSave.AddNew();
        *copy = *(entry.*record);
        copy->id = (entry.*record)->id;
        saved.push_back(&entry);
    }
    const long result = toSave.SaveReplacingToDB(profileId);
    for (std::size_t i = 0; i < saved.size() && static_cast<int>(i) < toSave.GetCount(); ++i)
        (saved[i]->*record)->id = toSave.GetAt(static_cast<int>(i))->id;
    return result;
}

}  // namespace interchange
