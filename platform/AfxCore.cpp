/*
 * Implements reference release, the invalid-argument throw, a replaceable message box and the
 * main-window slot; each slot is a function-local static made on first use.
 */
#include "platform/AfxCore.h"

#include <cstdio>
#include <utility>

// Returns the count after the decrement; at 0 the object has deleted itself and must not be
// touched again.
long CCmdTarget::InternalRelease() {
    const long count = --m_dwRef;
    if (count == 0) delete this;
    return count;
}

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }

namespace {
AfxMessageBoxHandler& MessageBoxHandler() {
    static AfxMessageBoxHandler handler;
    return handler;
}
CWnd*& MainWindow() {
    static CWnd* window = nullptr;
    return window;
}
}  // namespace

AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler) {
    return std::exchange(MessageBoxHandler(), std::move(handler));
}

int AfxMessageBox(LPCWSTR text, UINT type) {
    const CString message(text);
    // Without a handler the text goes to standard error as UTF-8.
    if (MessageBoxHandler()) return MessageBoxHandler()(message, type);
    std::fprintf(stderr, "%s\n", message.ToUtf8().c_str());
    return IDOK;
}

// The base window ignores every message and answers 0; a host overrides it to receive them.
LRESULT CWnd::SendMessage(UINT, WPARAM, LPARAM) { return 0; }

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window ? window->SendMessage(message, wParam, lParam) : 0;
}

CWnd* AfxGetMainWnd() { return MainWindow(); }
void AfxSetMainWnd(CWnd* window) { MainWindow() = window; }
