// The record collection shared by every collection of the library: an ordered
// array of reference-counted records. The array holds one reference per slot:
// AddNew's record starts with the array's reference, Add takes one more, and
// Delete/DeleteAll release the array's reference (destroying a record whose
// count reaches 0). A duplicate Add shows the collection's duplicate text.
//
// Each collection derives from CRecordArray<Record, DuplicateText> and hides
// (with a private using-declaration) the operations it does not offer.
#pragma once

#include <optional>

#include "platform/Afx.h"

class PimsDBManager;

template <class T, const char16_t* DuplicateText = nullptr>
class CRecordArray : public CObArray {
public:
    CRecordArray() = default;
    CRecordArray(const CRecordArray&) = delete;
    CRecordArray& operator=(const CRecordArray&) = delete;
    ~CRecordArray() override { DeleteAll(); }

    int GetCount() const { return static_cast<int>(GetSize()); }

    T* GetAt(int index) { return static_cast<T*>(CObArray::GetAt(index)); }
    const T* GetAt(int index) const { return static_cast<const T*>(CObArray::GetAt(index)); }
    T* operator[](int index) { return GetAt(index); }
    const T* operator[](int index) const { return GetAt(index); }

    // The first record, from slot 0 upward, whose id equals `id`; null when none.
    T* GetById(int id) {
        for (int i = 0; i < GetCount(); ++i) {
            if (GetAt(i)->id == id)
                return GetAt(i);
        }
        return nullptr;
    }

    // The slot holding exactly this pointer; -1 when absent.
    int Find(const T* record) const {
        for (int i = 0; i < GetCount(); ++i) {
            if (CObArray::GetAt(i) == record)
                return i;
        }
        return -1;
    }

    int Add(T* record) {
        if (Find(record) != -1) {
            if (DuplicateText != nullptr)
                AfxMessageBox(DuplicateText, MB_OK);
            return -1;
        }
        record->InternalAddRef();
        return static_cast<int>(CObArray::Add(record));
    }

    T* AddNew() {
        T* record = new T();
        CObArray::Add(record);
        return record;
    }

    void Delete(int index) {
        T* record = GetAt(index);  // throws for a bad index, nothing changed
        RemoveAt(index);
        record->InternalRelease();
    }

    void Delete(T* record) { Delete(Find(record)); }

    void DeleteAll() {
        for (int i = 0; i < GetCount(); ++i) GetAt(i)->InternalRelease();
        RemoveAll();
    }
};

// The database manager held in a collection's or record's field is owned by
// that holder: these replace, create and release it without leaking or
// leaving a dangling pointer.
namespace manager_slot {
// Deletes what `slot` holds and puts `fresh` in its place.
ZPDATAMGR_EXPORT void Replace(PimsDBManager*& slot, PimsDBManager* fresh);
// Creates an ordinary-store manager in an empty slot; returns what the slot holds.
ZPDATAMGR_EXPORT PimsDBManager* Ensure(PimsDBManager*& slot);
// Deletes what `slot` holds and leaves it null.
ZPDATAMGR_EXPORT void Release(PimsDBManager*& slot);
}  // namespace manager_slot

// Marks one top-level store operation of a collection for its lifetime. The
// collection's manager field belongs to the operation that is running; one
// started while another of the same collection runs (a host calling in from a
// save's progress handler) sets that manager aside, works with the field as if
// it ran alone, and puts the running operation's manager back when it ends, so
// it can never delete a manager that is still in use.
class ZPDATAMGR_EXPORT StoreOperation {
public:
    StoreOperation(PimsDBManager*& slot, int& running);
    ~StoreOperation();
    StoreOperation(const StoreOperation&) = delete;
    StoreOperation& operator=(const StoreOperation&) = delete;

private:
    PimsDBManager*& m_slot;
    int& m_running;
    PimsDBManager* m_parked = nullptr;
    bool m_nested;
};

// Runs `body` with `fresh` held in the collection's manager field `slot` and
// releases it afterwards; with a running-operation counter, as one
// StoreOperation. Returns what `body` returns.
template <class Body>
auto RunOnOwnManager(PimsDBManager*& slot, int* running, PimsDBManager* fresh, Body body) {
    std::optional<StoreOperation> operation;
    if (running != nullptr)
        operation.emplace(slot, *running);
    manager_slot::Replace(slot, fresh);
    auto result = body();
    manager_slot::Release(slot);
    return result;
}

// What a collection's SaveToDB returns besides the number of records saved.
namespace save_result {
constexpr long kFailed = -1;     // a statement or a commit failed
constexpr long kCancelled = -2;  // CancelSave stopped the pass
}  // namespace save_result

// Sends the save pass's progress message for the record in slot `index`, when
// the collection has both a window and a message.
ZPDATAMGR_EXPORT void SendProgress(CWnd* window, UINT message, int index);
