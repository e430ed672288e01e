// The CardDAV/CalDAV subsystem: two-way sync of a profile with a server's
// address book and calendar, and the bookkeeping it keeps in the store.
#pragma once

#include "dav/DavSync.h"
