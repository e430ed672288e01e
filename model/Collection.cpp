#include "model/Collection.h"

#include "storage/PimsDBManager.h"

namespace manager_slot {
void Replace(PimsDBManager*& slot, PimsDBManager* fresh) {
    if (slot == fresh) return;
    delete slot;
    slot = fresh;
}
PimsDBManager* Ensure(PimsDBManager*& slot) {
    if (slot == nullptr) slot = new PimsDBManager();
    return slot;
}
void Release(PimsDBManager*& slot) { Replace(slot, nullptr); }
}  // namespace manager_slot

void SendProgress(CWnd* window, UINT message, int index) {
    if (window != nullptr && message != 0) {
        window->SendMessage(message, static_cast<WPARAM>(index), 0);
    }
}
