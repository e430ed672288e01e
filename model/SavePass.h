// The save pass every record collection runs, written once: the families say
// only how one record is written.
//
//   1. The collection's cancel flag (when it has one) is cleared.
//   2. An empty collection saves nothing and returns 0; no manager is made.
//   3. The collection's manager is ensured; then for each record, in order,
//      while the cancel flag is clear:
//        - a record the family skips gets no statement and no progress message;
//        - otherwise its rows are written inside the open SaveGroup
//          (storage/SaveGroup.h), between a savepoint and its release;
//        - when the group is due it commits, and only then does the host get
//          the progress messages of the group's records, in order, one per
//          record: every record the host heard about is stored, a killed
//          process leaves whole records only, and a host that calls into the
//          store from a progress message finds no transaction open.
//   4. The pass ends
//        - with save_result::kFailed when a record could not be written (its
//          rows are rolled back, the records before it are committed and
//          reported), when the group's transaction could not be begun (the
//          store stayed locked), or when a commit failed; the manager then
//          stays in the collection's field for its next operation to replace;
//        - with save_result::kCancelled when the flag was seen: the open group
//          is committed and reported first;
//        - otherwise with the number of records saved.
//      The manager is released in the last two cases.
//
// A collection whose saves can nest (a host calling in from the progress
// handler) passes its running-operation counter, and the pass runs as one
// StoreOperation.
#pragma once

#include <optional>
#include <vector>

#include "model/Collection.h"
#include "storage/SaveGroup.h"

// The collection a pass runs for: its manager field and, where it has them,
// its running-operation counter, cancel flag and progress window.
struct SavePassOwner {
    PimsDBManager*& manager;
    int* running = nullptr;
    int* cancel = nullptr;
    CWnd* window = nullptr;
    UINT message = 0;
};

struct NeverSkip {
    bool operator()(int) const { return false; }
};
struct NothingAfter {
    void operator()(int) const {}
};

// Runs the pass over records 0 .. count()-1, the count read again before
// each record (a progress handler may add records, which the pass then saves):
//   skip(i)            true for a record that gets no statement at all;
//   write(i, manager)  writes record i's rows; false when one failed;
//   after(i)           runs once record i is done: after its progress
//                      message, or before the pass ends without one.
template <class Count, class Write, class Skip = NeverSkip, class After = NothingAfter>
long RunSavePass(const SavePassOwner& owner, Count count, Write write, Skip skip = {},
                 After after = {}) {
    std::optional<StoreOperation> operation;
    if (owner.running != nullptr)
        operation.emplace(owner.manager, *owner.running);
    if (owner.cancel != nullptr)
        *owner.cancel = 0;
    if (count() == 0)
        return 0;
    PimsDBManager* manager = manager_slot::Ensure(owner.manager);
    const auto cancelled = [&] { return owner.cancel != nullptr && *owner.cancel == 1; };
    SaveGroup group(manager);
    std::vector<int> pending;  // records of the open group, to report once it commits
    long saved = 0;
    // Commits the open group and reports its records; false when the commit failed.
    const auto commitAndReport = [&] {
        const bool committed = group.Commit();
        for (const int index : pending) {
            if (committed) {
                ++saved;
                SendProgress(owner.window, owner.message, index);
            }
            after(index);
        }
        pending.clear();
        return committed;
    };
    for (int i = 0; i < count() && !cancelled(); ++i) {
        if (skip(i))
            continue;
        if (!group.BeginRecord()) {
            commitAndReport();
            after(i);
            return save_result::kFailed;
        }
        const bool written = write(i, manager);
        if (!group.EndRecord(written) || !written) {
            commitAndReport();
            after(i);
            return save_result::kFailed;
        }
        pending.push_back(i);
        if (group.Due() && !commitAndReport())
            return save_result::kFailed;
    }
    if (!commitAndReport())
        return save_result::kFailed;
    manager_slot::Release(owner.manager);
    return cancelled() ? save_result::kCancelled : saved;
}
