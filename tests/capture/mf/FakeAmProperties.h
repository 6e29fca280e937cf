#pragma once

#include "base/win32/ComPtr.h"

#include <array>
#include <atomic>
#include <map>
#include <strmif.h>
#include <vector>
#include <vfwmsgs.h>

namespace quintarn::testing {

// A camera's IAMVideoProcAmp or IAMCameraControl in memory, with DirectShow's own rules: a value
// outside the range is refused, and a manual value written while the property is automatic is
// taken and turns the automatic setting off (AmCameraControls must not let that happen unasked).
//
// (COM objects are deleted by their own Release(), as the class they are.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface> class FakeAmProperties final : public Interface {
public:
    struct Property {
        LONG minimum = 0;
        LONG maximum = 255;
        LONG step = 1;
        LONG defaultValue = 128;
        LONG capabilities = VideoProcAmp_Flags_Manual;
        LONG value = 128;
        LONG flags = VideoProcAmp_Flags_Manual;
    };

    static ComPtr<FakeAmProperties> create() { return ComPtr<FakeAmProperties>::adopt(new FakeAmProperties); }
    virtual ~FakeAmProperties() = default;

    std::map<LONG, Property> properties;
    // Every Set, as (property, value, flags).
    std::vector<std::array<LONG, 3>> sets;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step,
                                       LONG* defaultValue, LONG* capabilities) override
    {
        const auto found = properties.find(property);
        if (found == properties.end()) {
            return E_PROP_ID_UNSUPPORTED;
        }
        *minimum = found->second.minimum;
        *maximum = found->second.maximum;
        *step = found->second.step;
        *defaultValue = found->second.defaultValue;
        *capabilities = found->second.capabilities;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Set(LONG property, LONG value, LONG flags) override
    {
        sets.push_back({property, value, flags});
        const auto found = properties.find(property);
        if (found == properties.end()) {
            return E_PROP_ID_UNSUPPORTED;
        }
        if (value < found->second.minimum || value > found->second.maximum ||
            (flags & found->second.capabilities) == 0) {
            return E_INVALIDARG;
        }
        found->second.value = value;
        found->second.flags = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Get(LONG property, LONG* value, LONG* flags) override
    {
        const auto found = properties.find(property);
        if (found == properties.end()) {
            return E_PROP_ID_UNSUPPORTED;
        }
        *value = found->second.value;
        *flags = found->second.flags;
        return S_OK;
    }

private:
    FakeAmProperties() = default;
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

using FakeVideoProcAmp = FakeAmProperties<IAMVideoProcAmp>;
using FakeAmCameraControl = FakeAmProperties<IAMCameraControl>;

}  // namespace quintarn::testing
