// The catalogue of the store: every table name and, for the tables read
// through SQLMaker, the ordered column list. A load adds a list's columns in
// order, so a column's position in the list is its position in each result row.
#pragma once

#include <cstddef>

#include "platform/Export.h"
#include "platform/WinTypes.h"

// Declared kind of a column (a variant type code).
enum ColumnKind : int { kInteger = 22, kText = 8, kReal = 5, kDateTime = 7 };
// Role of a column in its table.
enum ColumnKey : int { kPlain = 0, kRowId = 1, kReference = 2 };

// Describes one column of a list. The entry at index 2 of a list describes the value at index 2 of
// each result row.
struct ColumnInfo {
    LPCWSTR name;
    ColumnKind kind;
    ColumnKey key;
};

// A fixed, ordered list of columns.
struct ColumnList {
    // The list holds only a pointer to its columns, so the array it points into must stay alive as
    // long as the list is used.
    const ColumnInfo* first;
    // With a count of 0, begin() equals end() and a loop over the list runs no times.
    std::size_t count;
    // begin() and end() let a range-based for walk the columns in list order, which is also row
    // order.
    const ColumnInfo* begin() const { return first; }
    const ColumnInfo* end() const { return first + count; }
    // The number of values a result row carries for this list.
    std::size_t size() const { return count; }
};

namespace tables {
// Table names as the store spells them, written as UTF-16 literals.
inline constexpr LPCWSTR Contacts = u"Contacts";
inline constexpr LPCWSTR ContactNumbers = u"ContactNumbers";
inline constexpr LPCWSTR ContactEmails = u"ContactEmails";
inline constexpr LPCWSTR ContactUrls = u"ContactUrls";
inline constexpr LPCWSTR ContactAddresses = u"ContactAddresses";
inline constexpr LPCWSTR ContactNicknames = u"ContactNicknames";
inline constexpr LPCWSTR ContactMessengers = u"ContactMessengers";
inline constexpr LPCWSTR ContactOrganizations = u"ContactOrganizations";
inline constexpr LPCWSTR ContactEvents = u"ContactEvents";
inline constexpr LPCWSTR ContactComments = u"ContactComments";
inline constexpr LPCWSTR ContactCategories = u"ContactCategories";
inline constexpr LPCWSTR ContactGroups = u"ContactGroups";
// The only constant whose string differs from its own name: the string carries an underscore
// between the two table names.
inline constexpr LPCWSTR ContactsContactGroups = u"Contacts_ContactGroups";
inline constexpr LPCWSTR Calendars = u"Calendars";
inline constexpr LPCWSTR CalendarAlarms = u"CalendarAlarms";
inline constexpr LPCWSTR CalendarRecurrences = u"CalendarRecurrences";
inline constexpr LPCWSTR CalendarAttendees = u"CalendarAttendees";
inline constexpr LPCWSTR CalendarCategories = u"CalendarCategories";
inline constexpr LPCWSTR CalendarExceptionRules = u"CalendarExceptionRules";
inline constexpr LPCWSTR CalendarExceptionDates = u"CalendarExceptionDates";
inline constexpr LPCWSTR CalendarResources = u"CalendarResources";
inline constexpr LPCWSTR CalendarAttachments = u"CalendarAttachments";
inline constexpr LPCWSTR CalendarUrls = u"CalendarUrls";
inline constexpr LPCWSTR Messages = u"Messages";
inline constexpr LPCWSTR MessageNumbers = u"MessageNumbers";
inline constexpr LPCWSTR MessageEmails = u"MessageEmails";
inline constexpr LPCWSTR OutlookContactLog = u"OutlookContactLog";
inline constexpr LPCWSTR OutlookCalendarLog = u"OutlookCalendarLog";
inline constexpr LPCWSTR OutlookTodoLog = u"OutlookTodoLog";
inline constexpr LPCWSTR OutlookMemoLog = u"OutlookMemoLog";
inline constexpr LPCWSTR SyncBackupHistory = u"SyncBackupHistory";
}  // namespace tables

namespace columns {
// Each list is declared extern const and exported, so every user of the library reads the same
// fixed order. Not every name in tables has a list here.
ZPDATAMGR_EXPORT extern const ColumnList Contacts;
ZPDATAMGR_EXPORT extern const ColumnList ContactNumbers;
ZPDATAMGR_EXPORT extern const ColumnList ContactEmails;
ZPDATAMGR_EXPORT extern const ColumnList ContactUrls;
ZPDATAMGR_EXPORT extern const ColumnList ContactAddresses;
ZPDATAMGR_EXPORT extern const ColumnList ContactNicknames;
ZPDATAMGR_EXPORT extern const ColumnList ContactMessengers;
ZPDATAMGR_EXPORT extern const ColumnList ContactOrganizations;
ZPDATAMGR_EXPORT extern const ColumnList ContactEvents;
ZPDATAMGR_EXPORT extern const ColumnList ContactComments;
ZPDATAMGR_EXPORT extern const ColumnList ContactGroups;
// CalendarSchedule, CalendarTodo and CalendarMemo, like MessageText and MessageEmail, match no
// name in tables, so a list's name cannot be taken as its table's name.
ZPDATAMGR_EXPORT extern const ColumnList CalendarSchedule;
ZPDATAMGR_EXPORT extern const ColumnList CalendarTodo;
ZPDATAMGR_EXPORT extern const ColumnList CalendarMemo;
ZPDATAMGR_EXPORT extern const ColumnList CalendarAlarms;
ZPDATAMGR_EXPORT extern const ColumnList CalendarRecurrences;
ZPDATAMGR_EXPORT extern const ColumnList CalendarAttendees;
ZPDATAMGR_EXPORT extern const ColumnList CalendarCategories;
ZPDATAMGR_EXPORT extern const ColumnList MessageText;
ZPDATAMGR_EXPORT extern const ColumnList MessageEmail;
ZPDATAMGR_EXPORT extern const ColumnList MessageNumbers;
ZPDATAMGR_EXPORT extern const ColumnList MessageEmails;
}  // namespace columns
