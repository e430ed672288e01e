/*
 * Checks the platform layer that the ported code runs on: array order and index checks, reference
 * counting on CCmdTarget, the message-box hook, message sending to a host window, and the local
 * application-data folder taken from XDG_DATA_HOME.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Afx.h"
#include "support/RecordingWindow.h"

namespace {

TEST(FrameworkTest, ArraysKeepOrderAndRejectBadIndexes) {
    CArray<int, int const&> numbers;
    numbers.Add(3);
    numbers.Add(5);
    // After the two Adds this gives 1, 3, 5; RemoveAt(1) below drops the 3, leaving 1, 5.
    numbers.InsertAt(0, 1);
    ASSERT_EQ(numbers.GetSize(), 3);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[2], 5);
    numbers.RemoveAt(1);
    EXPECT_EQ(numbers.GetCount(), 2);
    EXPECT_EQ(numbers.GetAt(1), 5);
    // Index 2 is one past the last after the removal; negative and far-out indexes throw too.
    EXPECT_THROW(numbers.GetAt(2), CInvalidArgException);
    EXPECT_THROW(numbers.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(numbers.RemoveAt(5), CInvalidArgException);

    CStringArray texts;
    texts.Add(u"a");
    texts.Add(CString("b"));
    EXPECT_EQ(texts.GetAt(1), u"b");
    try {
        texts.GetAt(7);
        FAIL() << "expected an exception";
    } catch (const std::invalid_argument&) {
        SUCCEED();
    }
}

class Counted : public CCmdTarget {
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    // Counts destructions so the test can see when the last release deletes the object.
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(FrameworkTest, ReferenceCountDestroysAtZero) {
    int destroyed = 0;
    // Never deleted here: the release that brings the count to zero destroys it.
    auto* object = new Counted(&destroyed);
    EXPECT_EQ(object->m_dwRef, 1);
    EXPECT_EQ(object->InternalAddRef(), 2);
    EXPECT_EQ(object->InternalRelease(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->InternalRelease(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(FrameworkTest, MessageBoxGoesToTheInstalledHandler) {
    CString seen;
    UINT seenType = 99;
    // Returning IDCANCEL tells the handler's answer apart from the default's IDOK.
    auto previous = AfxSetMessageBoxHandler([&](const CString& text, UINT type) {
        seen = text;
        seenType = type;
        return IDCANCEL;
    });
    EXPECT_EQ(AfxMessageBox(u"Same contact object is already exist."), IDCANCEL);
    EXPECT_EQ(seen, u"Same contact object is already exist.");
    // A call with no type passes MB_OK.
    EXPECT_EQ(seenType, MB_OK);
    // With the previous handler back, the text goes to stderr with a line break and the call
    // answers IDOK.
    AfxSetMessageBoxHandler(previous);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(u"to stderr"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST(FrameworkTest, SendMessageReachesTheHostWindow) {
    RecordingWindow window;
    window.result = 7;
    EXPECT_EQ(SendMessageW(&window, 0x8001, 3, 0), 7);
    EXPECT_EQ(window.messages, std::vector<UINT>{0x8001});
    EXPECT_EQ(window.wParams, std::vector<int>{3});
    EXPECT_EQ(window.lParams, std::vector<long long>{0});
    // A null window gives 0 without a call.
    EXPECT_EQ(SendMessageW(nullptr, 1, 2, 3), 0);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(FrameworkTest, ShellFolderFollowsXdgDataHomeAtEachCall) {
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    const QByteArray home = qgetenv("HOME");
    WCHAR buffer[1024];
    qputenv("XDG_DATA_HOME", "/tmp/zp-first");
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_LOCAL_APPDATA, FALSE));
    EXPECT_EQ(CString(buffer), u"/tmp/zp-first");
    // An empty value falls back to $HOME/.local/share, read again at each call.
    qputenv("XDG_DATA_HOME", "");
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_LOCAL_APPDATA, FALSE));
    EXPECT_EQ(CString(buffer), CString(QString::fromUtf8(home) + "/.local/share"));
    // Restores the variable so later tests see the environment they started with.
    qputenv("XDG_DATA_HOME", old);
}

}  // namespace
