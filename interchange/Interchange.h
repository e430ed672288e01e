// The interchange subsystem: contacts in and out as vCard, and the import that
// matches incoming records with the ones a profile holds.
#pragma once

#include "interchange/ContactImport.h"
#include "interchange/VCard.h"
