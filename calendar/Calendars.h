// The calendar subsystem: recurrence model, calendar record, value
// conversions and the calendar store.
#pragma once

#include "calendar/Calendar.h"
#include "calendar/CalendarConversions.h"
#include "calendar/CalendarStore.h"
#include "calendar/Recurrence.h"
