/*
 * Batches a save pass's records into one shared transaction. BeginRecord opens it when needed and
 * sets a savepoint per record, and EndRecord releases or rolls back that savepoint. The pass asks
 * Due when to Commit. A group still open at destruction is rolled back.
 */
#include "storage/SaveGroup.h"

#include <algorithm>

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

SaveGroup::SaveGroup(PimsDBManager* manager) : m_manager(manager) {}

SaveGroup::~SaveGroup() {
    if (m_open)
        (void)m_manager->GetDBControl()->doRollback();  // nothing more can be reported here
}

bool SaveGroup::BeginRecord() {
    DBControl* db = m_manager != nullptr ? m_manager->GetDBControl() : nullptr;
    if (db == nullptr || !db->isOpen())
        return false;
    if (!m_open) {
        if (!db->doTransaction())
            return false;
        m_open = true;
        // The record count and the age measure only the group now beginning.
        m_records = 0;
        m_age.start();
    }
    return db->setSavepoint();
}

bool SaveGroup::EndRecord(bool written) {
    DBControl* db = m_manager->GetDBControl();
    if (!written)
        return db->rollbackToSavepoint();
    if (!db->releaseSavepoint()) {
        (void)db->rollbackToSavepoint();  // the release failing is what the caller hears of
        return false;
    }
    ++m_records;
    return true;
}

bool SaveGroup::Due() const {
    return m_open && (m_records >= m_groupSize || m_age.elapsed() >= kMaxAgeMs);
}

bool SaveGroup::Commit() {
    if (!m_open)
        return true;
    m_open = false;
    // Sizes run 1, 2, 4, … 128, 256 and then stay at 256; the size grows even when the commit
    // fails.
    m_groupSize = std::min(m_groupSize * 2, kMaxRecords);
    return m_manager->GetDBControl()->doCommit();
}
