/*
 * Holds one transaction on a manager's store, begun at construction only when the store is open;
 * Commit or the destructor, whichever comes first, ends it once.
 */
#include "storage/RecordTransaction.h"

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

RecordTransaction::RecordTransaction(PimsDBManager* manager)
    : m_manager(manager),
      m_open(manager != nullptr && manager->GetDBControl()->isOpen() &&
             manager->GetDBControl()->doTransaction()) {}

RecordTransaction::~RecordTransaction() { Commit(); }

bool RecordTransaction::Commit() {
    if (!m_open) return true;
    m_open = false;
    return m_manager->GetDBControl()->doCommit();
}
