// The whole exported interface of ZPDataMgr: the platform layer, the storage
// frame with the database component, the object model base and every record
// family with its collection, the lookup of numbers and duplicates, and the
// interchange formats.
#pragma once

#include "platform/Afx.h"
#include "platform/PrivateFiles.h"
#include "rovurizadu/DBControl.h"
#include "storage/Catalogue.h"
#include "storage/PimsDBManager.h"
#include "storage/Migrations.h"
#include "storage/SaveGroup.h"
#include "storage/SQLMaker.h"
#include "model/Item.h"
#include "model/Collection.h"
#include "model/Utilities.h"
#include "contacts/Contacts.h"
#include "calendar/Calendars.h"
#include "messages/Messages.h"
#include "sync/SyncBookkeeping.h"
#include "lookup/Lookup.h"
#include "interchange/Interchange.h"
#include "dav/Dav.h"
