// CEntryList: the owning, ordered list behind each object list of a contact
// (addresses, numbers, e-mails, URLs, messengers, organizations, events).
//
// The list owns its entries: it creates them (New), destroys them when they are
// deleted or replaced, and when it is destroyed. An index outside the list
// raises the invalid-argument exception and changes nothing.
#pragma once

#include <utility>

#include "platform/Afx.h"

template <class T>
class CEntryList {
public:
    CEntryList() = default;
    CEntryList(const CEntryList&) = delete;
    CEntryList& operator=(const CEntryList&) = delete;
    ~CEntryList() { DeleteAll(); }

    int GetCount() const { return static_cast<int>(m_items.GetSize()); }
    T* GetAt(int index) { return static_cast<T*>(m_items.GetAt(index)); }
    const T* GetAt(int index) const { return static_cast<const T*>(m_items.GetAt(index)); }

    // Creates an entry from the arguments and appends it.
    template <class... Args>
    T* New(Args&&... args) {
        T* entry = new T(std::forward<Args>(args)...);
        m_items.Add(entry);
        return entry;
    }

    void Delete(int index) {
        T* entry = GetAt(index);  // throws for a bad index, nothing changed
        m_items.RemoveAt(index);
        delete entry;
    }

    // Deletes `entry` when it is in this list, looking from the last index down;
    // any other pointer is ignored.
    void Delete(const T* entry) {
        for (int i = GetCount() - 1; i >= 0; --i) {
            if (m_items[i] == entry) {
                Delete(i);
                return;
            }
        }
    }

    void DeleteAll() {
        for (int i = GetCount() - 1; i >= 0; --i) delete GetAt(i);
        m_items.RemoveAll();
    }

    // Puts `fresh` in place of the entry at `index`, which is destroyed.
    void Replace(int index, T* fresh) {
        T* old = GetAt(index);
        m_items.SetAt(index, fresh);
        delete old;
    }

    // Makes this list hold copies of the entries of `source`.
    void CopyFrom(const CEntryList& source) {
        if (&source == this)
            return;
        DeleteAll();
        for (int i = 0; i < source.GetCount(); ++i) m_items.Add(new T(*source.GetAt(i)));
    }

    // Entry by entry at equal indexes, under the entry class's operator==.
    bool SameEntries(const CEntryList& other) const {
        for (int i = 0; i < GetCount(); ++i) {
            if (!(*GetAt(i) == *other.GetAt(i)))
                return false;
        }
        return true;
    }

private:
    CObArray m_items;
};
