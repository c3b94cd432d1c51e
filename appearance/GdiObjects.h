#pragma once
#include <windows.h>

// Owns one GDI object (brush, pen, font, bitmap) and deletes it on every way
// out of a scope. Declare it before the SelectedObject that selects it, so the
// object is deselected before it is deleted (DeleteObject refuses an object
// that is still selected into a DC, and the object would leak).
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Deletes the object held and takes handle. Handing back the object it
    // already holds keeps it alive.
    void Reset(Handle handle = nullptr) {
        if (handle_ && handle_ != handle) DeleteObject(handle_);
        handle_ = handle;
    }
    // Gives the object up without deleting it.
    Handle Release() {
        Handle handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    Handle handle_ = nullptr;
};

using ScopedBrush = GdiObject<HBRUSH>;
using ScopedPen = GdiObject<HPEN>;
using ScopedBitmap = GdiObject<HBITMAP>;

// A memory device context compatible with another one (null: the screen),
// deleted on every way out of a scope. Declare it before the bitmap and the
// selections made into it.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back
// when the scope ends, so the object can be deleted afterwards. A null object
// or a failed selection selects nothing and restores nothing. Not for
// regions: selecting one returns a region type, not an object to put back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc) {
        if (!dc || !object) return;
        HGDIOBJ previous = SelectObject(dc, object);
        if (previous != HGDI_ERROR) previous_ = previous;
    }
    ~SelectedObject() {
        if (previous_) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// Fills a rectangle with one colour through a brush that lives only for the
// call.
inline void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &area, brush.Get());
}
