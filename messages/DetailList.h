// The small value lists a message carries (its numbers or its addresses):
// appending an element and fetching one by index, shared by both message kinds.
#pragma once

#include "platform/AfxCollections.h"

namespace detail_list {
// Appends `value`; the pointer stays valid until the next append.
template <class T>
T* Append(CArray<T, const T&>& list, const T& value) {
    return &list.GetAt(list.Add(value));
}

// The element at `index`; null at or past the end. A negative index throws
// the framework's invalid-argument exception.
template <class T>
T* At(CArray<T, const T&>& list, int index) {
    if (index >= list.GetSize())
        return nullptr;
    return &list.GetAt(index);
}
}  // namespace detail_list
