// The interchange subsystem: contacts in and out as vCard, calendar items in
// and out as iCalendar, the import that matches incoming records with the
// ones a profile holds, and the occurrences of calendar items.
#pragma once

#include "interchange/CalendarImport.h"
#include "interchange/ContactImport.h"
#include "interchange/ICalendar.h"
#include "interchange/Occurrences.h"
#include "interchange/VCard.h"
