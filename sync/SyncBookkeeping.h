// Sync bookkeeping: the Outlook identifier logs and the sync backup history.
#pragma once

#include "sync/OutlookLog.h"
#include "sync/SyncBackup.h"
