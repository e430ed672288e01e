// Ordered arrays of the framework: CArray<T, ARG>, CObArray (of CObject*) and
// CStringArray. Element access outside the array throws CInvalidArgException,
// as the framework's GetAt does.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/AfxCore.h"
#include "platform/AfxString.h"

using INT_PTR = std::intptr_t;

// Holds its elements by value in a vector; ARG_TYPE is only the parameter type of Add, InsertAt
// and SetAt.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size empties the array; growing value-initializes the new elements, shrinking
    // drops the tail.
    void SetSize(INT_PTR size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }

    // Every indexed access goes through Checked, so an index outside 0 .. GetSize()-1 throws
    // instead of reaching the vector.
    const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return GetAt(index); }
    void SetAt(INT_PTR index, ARG_TYPE value) { m_items[Checked(index)] = value; }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    // Returns the new element's index, the old size: 0 on an empty array.
    INT_PTR Add(ARG_TYPE value) {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    // index may equal GetSize() to append; count copies of value go in before the element at
    // index, and count 0 inserts nothing.
    void InsertAt(INT_PTR index, ARG_TYPE value, INT_PTR count = 1) {
        if (index < 0 || index > GetSize() || count < 0) AfxThrowInvalidArgException();
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    // The whole range must lie inside the array: on five elements RemoveAt(2, 3) drops the last
    // three, RemoveAt(3, 3) throws.
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }
    void Copy(const CArray& source) { m_items = source.m_items; }
    // Returns the index the first appended element got, which is the old size even when source is
    // empty.
    INT_PTR Append(const CArray& source) {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), source.m_items.begin(), source.m_items.end());
        return first;
    }

    // Iterators let range-for walk the elements; they are not to be kept across an insertion or
    // removal.
    typename std::vector<TYPE>::iterator begin() { return m_items.begin(); }
    typename std::vector<TYPE>::iterator end() { return m_items.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return m_items.end(); }

private:
    size_t Checked(INT_PTR index) const {
        if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }
    std::vector<TYPE> m_items;
};

// Array of CObject pointers. It never owns what it points to.
class ZPDATAMGR_EXPORT CObArray : public CArray<CObject*, CObject*> {
public:
    CObArray() = default;
    ~CObArray() override;
};

class ZPDATAMGR_EXPORT CStringArray : public CArray<CString, LPCWSTR> {
public:
    CStringArray() = default;
    ~CStringArray() override;
    // Any Add declared here hides the inherited ones, so the CString and wide overloads are
    // declared again.
    INT_PTR Add(const CString& value) { return CArray<CString, LPCWSTR>::Add(value); }
    INT_PTR Add(LPCWSTR value) { return CArray<CString, LPCWSTR>::Add(value); }
    // Narrow text is read as UTF-8 by the CString constructor.
    INT_PTR Add(const char* value) { return Add(CString(value)); }
};
