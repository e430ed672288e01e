// The save pass every record collection runs, written once: the families say
// only how one record is written.
//
//   1. The collection's cancel flag (when it has one) is cleared.
//   2. An empty collection saves nothing and returns 0; no manager is made.
//   3. The collection's manager is ensured; then for each record, in order,
//      until the cancel flag is set:
//        - a record the family skips gets no statement and no progress message;
//        - otherwise its rows are written in one RecordTransaction, committed
//          whether the record was written or not and before its progress
//          message: a killed process leaves whole records only, and every
//          record the host heard about is stored;
//        - a record not written, or a commit that failed, ends the pass with
//          save_result::kFailed; the manager then stays in the collection's
//          field for its next operation to replace.
//   4. The manager is released; the result is save_result::kCancelled when the
//      flag was set, otherwise the number of records saved.
//
// A collection whose saves can nest (a host calling in from the progress
// handler) passes its running-operation counter, and the pass runs as one
// StoreOperation.
#pragma once

#include <optional>

#include "model/Collection.h"
#include "storage/RecordTransaction.h"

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
//   after(i)           runs once record i is done (after its progress
//                      message, or before the pass ends with kFailed).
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
    long saved = 0;
    for (int i = 0; i < count() && !cancelled(); ++i) {
        if (skip(i))
            continue;
        RecordTransaction transaction(manager);
        const bool written = write(i, manager);
        const bool committed = transaction.Commit();
        if (!written || !committed) {
            after(i);
            return save_result::kFailed;
        }
        ++saved;
        SendProgress(owner.window, owner.message, i);
        after(i);
    }
    manager_slot::Release(owner.manager);
    return cancelled() ? save_result::kCancelled : saved;
}
