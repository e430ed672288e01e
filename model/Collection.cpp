/*
 * Keeps a collection's manager field owned by one holder at a time, through slot helpers that
 * delete before replacing, a guard that parks an outer operation's manager during a nested one,
 * and the progress send.
 */
#include "model/Collection.h"

#include "storage/PimsDBManager.h"

#include <utility>

namespace manager_slot {
void Replace(PimsDBManager*& slot, PimsDBManager* fresh) {
    // Replacing a slot with the manager it already holds must not delete that manager.
    if (slot == fresh)
        return;
    delete slot;
    slot = fresh;
}
PimsDBManager* Ensure(PimsDBManager*& slot) {
    if (slot == nullptr)
        slot = new PimsDBManager();
    return slot;
}
void Release(PimsDBManager*& slot) {
    Replace(slot, nullptr);
}
}  // namespace manager_slot

StoreOperation::StoreOperation(PimsDBManager*& slot, int& running)
    : m_slot(slot), m_running(running), m_nested(running > 0) {
    // The outer manager is parked and the slot emptied, so the inner operation cannot delete it.
    if (m_nested)
        m_parked = std::exchange(m_slot, nullptr);
    ++m_running;
}

StoreOperation::~StoreOperation() {
    --m_running;
    if (m_nested) {
        manager_slot::Release(m_slot);  // whatever the inner operation left behind
        m_slot = m_parked;
    }
}

void SendProgress(CWnd* window, UINT message, int index) {
    if (window != nullptr && message != 0) {
        window->SendMessage(message, static_cast<WPARAM>(index), 0);
    }
}
