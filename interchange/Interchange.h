// The interchange subsystem: contacts in and out as vCard, calendar items out
// as iCalendar, and the import that matches incoming records with the ones a
// profile holds.
#pragma once

#include "interchange/CalendarImport.h"
#include "interchange/ContactImport.h"
#include "interchange/ICalendar.h"
#include "interchange/VCard.h"
