// The framework root classes, the invalid-argument exception, the message box
// and the host window, as far as the library uses them.
#pragma once

#include <functional>
#include <stdexcept>

#include "platform/AfxString.h"
#include "platform/Export.h"
#include "platform/WinTypes.h"

// Root of every framework object: only the virtual destructor and the
// (empty) serialization hook are used.
class ZPDATAMGR_EXPORT CObject {
public:
    virtual ~CObject() = default;
    virtual void Serialize() {}

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Reference-counted object. Created with a count of 1; a release to 0 deletes it.
class ZPDATAMGR_EXPORT CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    // A copy is a new object: it starts with its own count of 1.
    CCmdTarget(const CCmdTarget&) : CObject() {}
    CCmdTarget& operator=(const CCmdTarget&) { return *this; }
    ~CCmdTarget() override = default;

    long InternalAddRef() { return ++m_dwRef; }
    long InternalRelease();

    long m_dwRef = 1;
};

class ZPDATAMGR_EXPORT CException : public std::invalid_argument {
public:
    explicit CException(const char* what) : std::invalid_argument(what) {}
};

class ZPDATAMGR_EXPORT CInvalidArgException : public CException {
public:
    CInvalidArgException() : CException("invalid argument") {}
};

// Throws a CInvalidArgException by value.
[[noreturn]] ZPDATAMGR_EXPORT void AfxThrowInvalidArgException();

using AfxMessageBoxHandler = std::function<int(const CString& text, UINT type)>;

// Installs the handler that AfxMessageBox calls; returns the one it replaces.
ZPDATAMGR_EXPORT AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);
// Calls the installed handler; without one writes the text to standard error and returns IDOK.
ZPDATAMGR_EXPORT int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);

// The host window. A host derives from it to receive the progress messages.
class ZPDATAMGR_EXPORT CWnd {
public:
    virtual ~CWnd() = default;
    virtual LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

using HWND = CWnd*;

ZPDATAMGR_EXPORT LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The application's main window, or null when the host has set none.
ZPDATAMGR_EXPORT CWnd* AfxGetMainWnd();
ZPDATAMGR_EXPORT void AfxSetMainWnd(CWnd* window);
