// Dynamic annotation (IAccPropServices): Windows' accessibility proxies,
// MSAA and UI Automation alike, read these properties as if the control
// answered them itself. Where the service is missing (older Windows, or a
// Windows implementation without it), nothing is annotated and the window
// works as before.
#include "main/Annotation.h"

#include <objbase.h>
#include <oleacc.h>

#include <memory>

namespace {

// The GUIDs are spelled out here: the import libraries that also define
// them disagree on which one a program gets.
constexpr CLSID kAccPropServicesClass{
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kAccPropServicesInterface{
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID kNameProperty{
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
// UI Automation's LiveSetting property, which its MSAA proxy takes from
// the annotation.
constexpr MSAAPROPID kLiveSettingProperty{
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLivePolite = 1;

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
using PropServices = std::unique_ptr<IAccPropServices, ComRelease>;

// COM for the length of one annotation. The annotations stay with the
// window after the service is released, so the thread does not keep COM
// (and the DLLs behind it) until it ends.
class ComScope {
  public:
    ComScope()
        : entered_(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComScope() {
        if (entered_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool entered_;
};

template <typename Work> void WithPropServices(Work&& work) {
    const ComScope com;
    void* services = nullptr;
    if (FAILED(CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                kAccPropServicesInterface, &services)))
        return;
    work(*PropServices(static_cast<IAccPropServices*>(services)));
}

class WindowsAnnotator final : public IAnnotation {
  public:
    void SetName(HWND window, const std::wstring& name) override {
        WithPropServices([&](IAccPropServices& services) {
            services.SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    kNameProperty, name.c_str());
        });
    }
    void SetPoliteLiveRegion(HWND window) override {
        WithPropServices([&](IAccPropServices& services) {
            VARIANT polite{};
            polite.vt = VT_I4;
            polite.lVal = kLivePolite;
            services.SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 kLiveSettingProperty, polite);
        });
    }
};

} // namespace

IAnnotation& WindowsAnnotation() {
    static WindowsAnnotator annotation;
    return annotation;
}
