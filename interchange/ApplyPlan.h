// Planning an import and saving the new and updated records of its plan,
// written once for contacts and calendar items (private to interchange/).
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "interchange/ContactImport.h"
#include "model/Utilities.h"
#include "platform/Afx.h"

namespace interchange {

// What an update keeps from the stored record when the file does not carry it.
inline void CarryOver(const CVObject& stored, CVObject& incoming) {
    incoming.id = stored.id;
    if (incoming.obj_uid.IsEmpty())
        incoming.obj_uid = stored.obj_uid;
    if (incoming.outlook_id.IsEmpty())
        incoming.outlook_id = stored.outlook_id;
    if (incoming.created_time.GetStatus() != COleDateTime::valid)
        incoming.created_time = stored.created_time;
}

// Decides the outcome of each incoming record (ContactImport.h states the
// rules): an incoming record with a UID is the latest known record (stored,
// then incoming before it) with that UID; one without is the latest known
// record with its content key (`key`). Equal means equal comparable forms
// (`form`). Lookups go through hashes, so a plan costs linear time.
template <class Plan, class Record, class Key, class Form>
std::vector<Plan> PlanImport(const std::vector<const Record*>& stored,
                             std::vector<std::unique_ptr<Record>> incoming,
                             std::unique_ptr<Record> Plan::*slot, Key key, Form form) {
    // Known records with the plan index of each (-1: stored).
    std::vector<std::pair<const Record*, int>> known;
    QHash<QString, std::size_t> byUid;
    QHash<QString, std::size_t> byKey;
    const auto remember = [&](const Record* record, int planIndex) {
        if (!record->obj_uid.IsEmpty())
            byUid.insert(record->obj_uid.ToQString(), known.size());
        byKey.insert(key(*record), known.size());
        known.emplace_back(record, planIndex);
    };
    for (const Record* record : stored) remember(record, -1);
    std::vector<Plan> plan;
    plan.reserve(incoming.size());
    for (std::unique_ptr<Record>& record : incoming) {
        const bool withUid = !record->obj_uid.IsEmpty();
        const QHash<QString, std::size_t>& index = withUid ? byUid : byKey;
        const auto found = index.find(withUid ? record->obj_uid.ToQString() : key(*record));
        Plan entry;
        if (found == index.end()) {
            entry.outcome = Outcome::kNew;
            record->id = -1;
            if (!withUid)
                record->obj_uid = NewObjUid();
        } else {
            const auto& [match, matchPlan] = known[*found];
            CarryOver(*match, *record);
            const bool equal = form(*match) == form(*record);
            entry.outcome = equal ? Outcome::kUnchanged : Outcome::kUpdated;
            if (!equal && matchPlan >= 0)
                plan[static_cast<std::size_t>(matchPlan)].superseded = true;
        }
        entry.*slot = std::move(record);
        remember((entry.*slot).get(), static_cast<int>(plan.size()));
        plan.push_back(std::move(entry));
    }
    return plan;
}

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
