/*
 * Tests for the reference-counted record array: how Add, AddNew and Delete move references and
 * destroy records, the duplicate-add warning whose text is a template argument, the index and
 * foreign-pointer checks that throw, lookups by id and by pointer, a variant with Add and Find
 * hidden, and SendProgress. A file-level counter records each Record destructor. The fixture
 * resets that counter and swaps in a message-box handler that collects texts, putting the old
 * handler back in TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Collection.h"
#include "model/Item.h"
#include "support/RecordingWindow.h"

namespace {

// Counts Record destructions; SetUp resets it so each test starts from 0.
int g_destroyed = 0;

class Record : public CVObject {
public:
    Record() = default;
    ~Record() override { ++g_destroyed; }
};

// Passed as a template argument and shown once on each duplicate Add.
inline constexpr char16_t kDuplicate[] = u"Same record object is already exist.";

class Records : public CRecordArray<Record, kDuplicate> {};

// A collection that offers only the reduced family of operations.
class Pairs : public CRecordArray<Record> {
private:
    using CRecordArray::Add;
    using CRecordArray::Find;
};

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_destroyed = 0;
        m_previous = AfxSetMessageBoxHandler([this](const CString& text, UINT) {
            m_messages.Add(text);
            return IDOK;
        });
    }
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }
    CStringArray m_messages;
    AfxMessageBoxHandler m_previous;
};

TEST_F(CollectionTest, ReferenceCountsFollowAddAddNewAndDelete) {
    auto* shared = new Record;  // the caller's reference
    {
        Records first;
        Records second;
        Record* made = first.AddNew();
        EXPECT_EQ(made->m_dwRef, 1);
        // Add returns the new index: 1 in first after the AddNew record, 0 in second; shared then
        // has three references, one for the caller and one for each array.
        EXPECT_EQ(first.Add(shared), 1);
        EXPECT_EQ(second.Add(shared), 0);
        EXPECT_EQ(shared->m_dwRef, 3);

        first.Delete(shared);
        EXPECT_EQ(shared->m_dwRef, 2);
        EXPECT_EQ(second.GetAt(0), shared) << "still valid in the other collection";
        // The AddNew record had only the array's reference, so deleting it destroys it.
        first.Delete(0);
        EXPECT_EQ(g_destroyed, 1) << "AddNew's record dies with the array's reference";
        EXPECT_EQ(first.GetCount(), 0);
    }
    EXPECT_EQ(shared->m_dwRef, 1) << "destructors released their references";
    EXPECT_EQ(g_destroyed, 1);
    shared->InternalRelease();
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(CollectionTest, DuplicateAddShowsTheTextAndChangesNothing) {
    Records records;
    Record* record = records.AddNew();
    EXPECT_EQ(records.Add(record), -1);
    EXPECT_EQ(records.GetCount(), 1);
    EXPECT_EQ(record->m_dwRef, 1);
    ASSERT_EQ(m_messages.GetSize(), 1);
    EXPECT_EQ(m_messages[0], kDuplicate);
}

TEST_F(CollectionTest, BadIndexesAndForeignRecordsThrow) {
    Records records;
    records.AddNew();
    EXPECT_THROW(records.GetAt(records.GetCount()), CInvalidArgException);
    EXPECT_THROW(records.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(records.Delete(3), CInvalidArgException);
    Record foreign;
    // A record the array does not hold throws and keeps its reference count of 1.
    EXPECT_THROW(records.Delete(&foreign), CInvalidArgException);
    EXPECT_EQ(records.GetCount(), 1);
    EXPECT_EQ(foreign.m_dwRef, 1);
}

TEST_F(CollectionTest, LookupsByIdAndByPointer) {
    Records records;
    Record* a = records.AddNew();
    Record* b = records.AddNew();
    Record* c = records.AddNew();
    a->id = 5;
    b->id = 5;
    EXPECT_EQ(records.GetById(5), a);
    // id -1 finds c, the first record still at its default id, because a and b were set to 5.
    EXPECT_EQ(records.GetById(-1), c) << "the first record not yet stored";
    EXPECT_EQ(records.GetById(9), nullptr);
    EXPECT_EQ(records.Find(b), 1);
    Record other;
    EXPECT_EQ(records.Find(&other), -1);
    records.Delete(0);
    EXPECT_EQ(records[0], b) << "later records move down";
}

TEST_F(CollectionTest, ReducedCollectionsStillOwnTheirRecords) {
    {
        Pairs pairs;
        pairs.AddNew();
        pairs.AddNew();
        EXPECT_EQ(pairs.GetSize(), 2);
        pairs.DeleteAll();
        EXPECT_EQ(g_destroyed, 2);
        // This record is left for the destructor, which makes the third destruction.
        pairs.AddNew();
    }
    EXPECT_EQ(g_destroyed, 3);
}

TEST_F(CollectionTest, ProgressIsSentOnlyWithWindowAndMessage) {
    RecordingWindow window;
    // Only the first call is sent: a zero message or a null window sends nothing, and lParam is
    // always 0.
    SendProgress(&window, 0x401, 2);
    SendProgress(&window, 0, 3);
    SendProgress(nullptr, 0x401, 4);
    EXPECT_EQ(window.messages, std::vector<UINT>{0x401});
    EXPECT_EQ(window.wParams, std::vector<int>{2});
    EXPECT_EQ(window.lParams, std::vector<long long>{0});
}

}  // namespace
