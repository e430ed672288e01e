// The contacts subsystem: value objects, the contact record, groups and
// memberships, and the contact store.
#pragma once

#include "contacts/Contact.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactStore.h"
#include "contacts/ContactValues.h"
#include "contacts/EntryList.h"
