/*
 * Item equality and the extension items a record owns. CVObject creates each CXItem itself, holds
 * it in xitems and deletes it on removal, on copy and in its destructor.
 */
#include "model/Item.h"

CItem::CItem(LPCWSTR text, unsigned long itemType, int itemTag)
    : tag(itemTag), type(static_cast<UINT>(itemType)), value(text) {}

// All three fields must match; the name is compared only by CXItem.
bool CItem::operator==(const CItem& other) const {
    return tag == other.tag && type == other.type && value == other.value;
}

CXItem::CXItem(LPCWSTR itemName, LPCWSTR itemValue, unsigned long params, int itemTag)
    : CItem(itemValue, params, itemTag), name(itemName) {}

bool CXItem::operator==(const CXItem& other) const {
    return CItem::operator==(other) && name == other.name;
}

CVObject::~CVObject() { DeleteAllXItem(); }

CXItem* CVObject::NewXItem() {
    auto* item = new CXItem();
    xitems.Add(item);
    return item;
}

CXItem* CVObject::NewXItem(LPCWSTR name, LPCWSTR value, unsigned long params, int tag) {
    auto* item = new CXItem(name, value, params, tag);
    xitems.Add(item);
    return item;
}

CXItem* CVObject::GetXItem(int index) { return static_cast<CXItem*>(xitems.GetAt(index)); }

const CXItem* CVObject::GetXItem(int index) const {
    return static_cast<const CXItem*>(xitems.GetAt(index));
}

// The non-const lookup reuses the const one and casts the result back, so both share one search.
CXItem* CVObject::FindXItem(LPCWSTR name) {
    return const_cast<CXItem*>(static_cast<const CVObject*>(this)->FindXItem(name));
}

const CXItem* CVObject::FindXItem(LPCWSTR name) const {
    const CString wanted(name);
    for (INT_PTR i = 0; i < xitems.GetSize(); ++i) {
        const auto* item = static_cast<const CXItem*>(xitems[i]);
        if (item->name == wanted) return item;
    }
    return nullptr;
}

void CVObject::DeleteXItem(int index) {
    CXItem* item = GetXItem(index);  // throws for a bad index, list unchanged
    xitems.RemoveAt(index);
    delete item;
}

void CVObject::DeleteXItem(const CXItem* item) {
    // Searches from the end; only the slot holding this exact pointer is removed, through the
    // index form.
    for (INT_PTR i = xitems.GetSize() - 1; i >= 0; --i) {
        if (xitems[i] == item) {
            DeleteXItem(static_cast<int>(i));
            return;
        }
    }
}

void CVObject::DeleteAllXItem() {
    // Each item is deleted before RemoveAll empties the slots, since emptying the array alone does
    // not free the objects.
    for (INT_PTR i = xitems.GetSize() - 1; i >= 0; --i) delete static_cast<CXItem*>(xitems[i]);
    xitems.RemoveAll();
}

void CVObject::CopyVObject(const CVObject& source) {
    // Without this, DeleteAllXItem below would delete the very items the loop then copies from.
    if (&source == this) return;
    id = source.id;
    outlook_id = source.outlook_id;
    obj_uid = source.obj_uid;
    is_deleted = source.is_deleted;
    created_time = source.created_time;
    modified_time = source.modified_time;
    xmodified_time = source.xmodified_time;
    DeleteAllXItem();
    // Each item is rebuilt as a new CXItem: a source with 2 items gives the target 2 fresh items
    // whatever it held before, and the two records share none.
    for (INT_PTR i = 0; i < source.xitems.GetSize(); ++i) {
        const auto* item = static_cast<const CXItem*>(source.xitems[i]);
        NewXItem(item->name, item->value, item->type, item->tag);
    }
}
