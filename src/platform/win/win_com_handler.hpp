#pragma once
// One COM handler object for a WebView2 callback interface: IUnknown plus its one Invoke,
// forwarding to a function. Written by hand, as a MinGW build has no WRL.
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quillion::win {

template <typename Interface, typename... Args>
class ComHandler final : public Interface {
public:
    using Function = std::function<HRESULT(Args...)>;

    // The new handler with one reference, which the caller hands on (see makeHandler).
    explicit ComHandler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

private:
    ~ComHandler() = default;

    const IID iid_;
    Function function_;
    std::atomic<ULONG> references_{1};
};

// Owns one reference to a COM object.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* adopted) : pointer_(adopted) {}
    ComRef(const ComRef& other) : pointer_(other.pointer_) {
        if (pointer_) pointer_->AddRef();
    }
    ComRef& operator=(ComRef other) {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComRef() {
        if (pointer_) pointer_->Release();
    }
    static ComRef retain(T* pointer) {
        if (pointer) pointer->AddRef();
        return ComRef(pointer);
    }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }
    T** put() {
        *this = ComRef();
        return &pointer_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    T* pointer_ = nullptr;
};

}  // namespace quillion::win
