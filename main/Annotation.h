// What the window tells screen readers and voice control beyond what
// Windows derives from the controls themselves. The program uses Windows'
// dynamic annotation; tests substitute a recorder.
#pragma once

#include <windows.h>

#include <string>

class IAnnotation {
  public:
    virtual ~IAnnotation() = default;
    // The accessible name of a window's client object, for a control that
    // has no label of its own just before it.
    virtual void SetName(HWND window, const std::wstring& name) = 0;
    // Marks a window's client object as a polite live region: screen readers
    // read its new text when it changes, without taking the user's focus.
    virtual void SetPoliteLiveRegion(HWND window) = 0;
};

IAnnotation& WindowsAnnotation();
