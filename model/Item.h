// CItem, CXItem and CVObject: what every record of the object model shares.
//
// CItem carries one text value, a type word and a tag. CXItem is a named item,
// the carrier of extension properties. CVObject is the base of every stored
// record: its store identity, three time stamps and the extension items it owns.
#pragma once

#include "platform/Afx.h"

class ZPDATAMGR_EXPORT CItem : public CObject {
public:
    bool operator==(const CItem& other) const;
    bool operator!=(const CItem& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }
    ~CItem() override = default;

    int tag = -1;
    UINT type = 0;
    CString value;

protected:
    CItem() = default;
    CItem(LPCWSTR value, unsigned long type, int tag);
    CItem(const CItem&) = default;
    CItem& operator=(const CItem&) = default;
};

class ZPDATAMGR_EXPORT CXItem : public CItem {
public:
    CString GetName() const { return name; }
    void SetName(LPCWSTR text) { name = text; }
    CString GetValue() const { return value; }
    void SetValue(LPCWSTR text) { value = text; }
    unsigned long GetParams() const { return type; }
    void SetParams(unsigned long params) { type = static_cast<UINT>(params); }

    bool operator==(const CXItem& other) const;
    bool operator!=(const CXItem& other) const { return !(*this == other); }
    bool IsEmpty() const { return value.IsEmpty(); }

    CString name;

private:
    friend class CVObject;
    CXItem() = default;
    CXItem(LPCWSTR name, LPCWSTR value, unsigned long params, int tag);
    CXItem(const CXItem&) = default;
    ~CXItem() override = default;
};

class ZPDATAMGR_EXPORT CVObject : public CCmdTarget {
public:
    CXItem* NewXItem();
    CXItem* NewXItem(LPCWSTR name, LPCWSTR value, unsigned long params, int tag);
    int GetXItemCount() const { return static_cast<int>(xitems.GetSize()); }
    CXItem* GetXItem(int index);
    const CXItem* GetXItem(int index) const;
    // The first item, from index 0 upward, whose name equals `name` exactly.
    CXItem* FindXItem(LPCWSTR name);
    const CXItem* FindXItem(LPCWSTR name) const;
    void DeleteXItem(int index);
    // Removes `item` when it is one of this record's; any other pointer is ignored.
    void DeleteXItem(const CXItem* item);
    void DeleteAllXItem();

    int id = -1;
    CString outlook_id;
    CString obj_uid;
    int is_deleted = 0;
    COleDateTimeNull created_time;
    COleDateTimeNull modified_time;
    COleDateTimeNull xmodified_time;
    CObArray xitems;

protected:
    CVObject() = default;
    ~CVObject() override;
    // Copies identity, times and (deeply) the extension items of `source`.
    void CopyVObject(const CVObject& source);

private:
    CVObject(const CVObject&) = delete;
    CVObject& operator=(const CVObject&) = delete;
};
