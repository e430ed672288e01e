// Conversions between the values a calendar item holds and the codes the store
// keeps: memo colours, todo priorities, recurrence kinds, weekday bits, the
// packing of a whole recurrence pattern into one integer, and alarms. They
// clamp or default silently and never fail.
#pragma once

#include "calendar/Calendar.h"

ZPDATAMGR_EXPORT CString ConvertMemoColor_DB2Calendar(unsigned long code);
ZPDATAMGR_EXPORT unsigned long ConvertMemoColor_Calendar2DB(CString name);
ZPDATAMGR_EXPORT int ConvertPriority_DB2Calendar(unsigned long priority);
ZPDATAMGR_EXPORT unsigned long ConvertPriority_Calendar2DB(int priority);
ZPDATAMGR_EXPORT int ConvertRecurrenceType_Calendar2DB(int type);
ZPDATAMGR_EXPORT int ConvertRecurrenceType_DB2Calendar(int type);
// ORs the bit 1 << n of every weekday n (0 Sunday to 6 Saturday) into `mask`.
ZPDATAMGR_EXPORT void ConvertRecurrenceWeek_Calendar2Outlook(const RecurrenceList& weekDays,
                                                             int& mask);
// Appends the weekday number of each set bit 0 to 6, in ascending order.
ZPDATAMGR_EXPORT void ConvertRecurrenceWeek_Outlook2Calendar(int mask, RecurrenceList& weekDays);
// The item's pattern packed into recurrence_value; 0 for an item without a pattern.
ZPDATAMGR_EXPORT int ConvertRecurrenceValue_Calendar2DB(CCalendar* item);
// Rebuilds the item's pattern from the stored columns (type unconverted);
// `end` is used only when valid; an unknown type removes the pattern.
ZPDATAMGR_EXPORT void ConvertRecurrenceValue_DB2Calendar(CCalendar* item, int type, int value,
                                                         int count, COleDateTime end);
ZPDATAMGR_EXPORT int ConvertAlarmRuntime_Calendar2DB(CCalendar* item);
ZPDATAMGR_EXPORT void ConvertAlarmRuntime_DB2Calendar(CCalendar* item, int minutes);
ZPDATAMGR_EXPORT COleDateTime ConvertAlarmDate_Calendar2DB(CCalendar* item);
ZPDATAMGR_EXPORT void ConvertAlarmDate_DB2Calendar(CCalendar* item, COleDateTime date);
