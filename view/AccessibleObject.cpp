/*
 * Wraps the system's standard accessible object for a window's client area in one that answers
 * name, value, description and role for the window itself from a reader function called on every
 * query, and passes every other IAccessible and IDispatch call straight to the system object.
 * AnswerGetObject builds that wrapper for WM_GETOBJECT and hands it out through LresultFromObject.
 * NameControlForScreenReaders installs a subclass procedure on a standard control that sends the
 * control's WM_GETOBJECT there, keeping the reader pointer as the subclass's reference data. Each
 * wrapper counts its own references and frees itself, and the system object it holds, when the
 * last one goes.
 */
#include "view/AccessibleObject.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <new>

// IAccessible's interface id. MinGW's oleacc import library exports
// IID_IAccessible as a call stub, not as the id: linked from there it reads
// {C23225FF-0003-9090-...} (the stub's code), and every request for it is
// refused with E_NOINTERFACE. Spelt out, it works under Wine as on Windows.
const IID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace {

// Only a VT_I4 CHILDID_SELF means the window itself; a child id, or any other variant type, is
// left to the system object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The BSTR is sized from the string's length, so embedded nulls are kept; the caller owns it and
// frees it with SysFreeString.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the window does everything (location, state,
// parent, navigation, hit testing); this one only answers, for the window
// itself, what read() says.
class AccessibleWindow final : public IAccessible, public IOleWindow {
public:
    // Takes over the one reference to system that the caller got from CreateStdAccessibleObject;
    // the count starts at 1 for the creator.
    AccessibleWindow(HWND window, IAccessible* system, AccessibleFactsReader read)
        : window_(window), system_(system), read_(read) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // IUnknown and IDispatch are both handed out as the IAccessible base, so every query for
        // them yields the same pointer, as COM identity requires; IOleWindow gets its own base
        // pointer because it is a separate vtable.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidAccessible) {
            *out = static_cast<IAccessible*>(this);
        } else if (iid == IID_IOleWindow) {
            *out = static_cast<IOleWindow*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    // Atomic because a screen reader may call from another thread. At zero the object deletes
    // itself, and its destructor releases the system object.
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow: how WindowFromAccessibleObject finds the window.
    STDMETHODIMP GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override {
        return system_->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

    // IAccessible: what this program knows better.
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return system_->get_accName(child, name);
        // The name always comes from read(), even when empty, unlike value and description, which
        // fall back to the system's when empty.
        return ReturnText(read_(window_).name, name);
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        if (IsSelf(child)) {
            const std::wstring text = read_(window_).value;
            if (!text.empty()) return ReturnText(text, value);
        }
        return system_->get_accValue(child, value);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
        if (IsSelf(child)) {
            const std::wstring text = read_(window_).description;
            if (!text.empty()) return ReturnText(text, description);
        }
        return system_->get_accDescription(child, description);
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        // A null role pointer is passed on for the system object to refuse.
        if (IsSelf(child) && role) {
            const long known = read_(window_).role;
            // 0 is the marker for no role of ours, so the system's role is kept.
            if (known != 0) {
                VariantInit(role);
                role->vt = VT_I4;
                role->lVal = known;
                return S_OK;
            }
        }
        return system_->get_accRole(child, role);
    }

    // IAccessible: the system's answers.
    STDMETHODIMP get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    STDMETHODIMP get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override { return system_->get_accChild(child, out); }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override { return system_->get_accState(child, state); }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
    STDMETHODIMP get_accSelection(VARIANT* children) override { return system_->get_accSelection(children); }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    STDMETHODIMP accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    STDMETHODIMP accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override { return system_->accHitTest(x, y, child); }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so the object can only be destroyed through Release.
    ~AccessibleWindow() { system_->Release(); }

    HWND window_;
    IAccessible* system_;  // owned: one reference
    AccessibleFactsReader read_;
    std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, AccessibleFactsReader read) {
    // OBJID_CLIENT is a negative LONG; comparing 32 bits matches lParam whether or not it arrives
    // sign-extended on a 64-bit build. Returning 0 leaves the answer to the system.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !read) return 0;
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&system))) ||
        !system)
        return 0;
    // nothrow: a failed allocation returns 0 instead of throwing through a window procedure, and
    // the system object is released then, since nothing else owns it.
    auto* object = new (std::nothrow) AccessibleWindow(window, system, read);
    if (!object) {
        system->Release();
        return 0;
    }
    // LresultFromObject takes a reference of its own for the asker; ours goes.
    const LRESULT answer = LresultFromObject(kIidAccessible, wParam, static_cast<IAccessible*>(object));
    object->Release();
    // LresultFromObject reports failure as a negative HRESULT; 0 tells the caller to let the
    // system answer instead.
    return answer < 0 ? 0 : answer;
}

namespace {

LRESULT CALLBACK NamedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR reader) {
    switch (message) {
        case WM_GETOBJECT: {
            // The reader pointer travels as the subclass's reference data. A nonzero answer is
            // ours; 0 falls through to the control's own handling.
            const LRESULT answer =
                AnswerGetObject(control, wParam, lParam, reinterpret_cast<AccessibleFactsReader>(reader));
            if (answer != 0) return answer;
            break;
        }
        // WM_NCDESTROY is the window's last message: the subclass is removed here so it never
        // outlives the window, and the message still goes on to the control.
        case WM_NCDESTROY: RemoveWindowSubclass(control, NamedControlProc, id); break;
        default: break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

bool NameControlForScreenReaders(HWND control, AccessibleFactsReader read) {
    // Subclass id 1 with this procedure: calling again for the same control replaces the stored
    // reader instead of adding a second subclass.
    return control && read &&
           SetWindowSubclass(control, NamedControlProc, 1, reinterpret_cast<DWORD_PTR>(read)) != FALSE;
}
