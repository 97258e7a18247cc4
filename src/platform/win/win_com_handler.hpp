#pragma once
// COM objects of our own, written by hand, as a MinGW build has no WRL: IUnknown for an
// object with one interface, and on it a handler for a WebView2 callback interface, whose
// one Invoke forwards to a function.
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quillion::win {

// Interface (iid) and IUnknown, counting references; the object starts with one, which its
// creator hands on, and deletes itself when the last is released.
template <typename Interface>
class ComObject : public Interface {
public:
    explicit ComObject(const IID& iid) : iid_(iid) {}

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

protected:
    virtual ~ComObject() = default;

private:
    const IID iid_;
    std::atomic<ULONG> references_{1};
};

template <typename Interface, typename... Args>
class ComHandler final : public ComObject<Interface> {
public:
    using Function = std::function<HRESULT(Args...)>;

    // The new handler with one reference, which the caller hands on (see makeHandler).
    explicit ComHandler(const IID& iid, Function function)
        : ComObject<Interface>(iid), function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

private:
    ~ComHandler() override = default;

    Function function_;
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

// A fresh handler for a callback interface; the view takes its own reference when it is
// registered.
template <typename Interface, typename... Args>
ComRef<Interface> makeHandler(const IID& iid, std::function<HRESULT(Args...)> function) {
    return ComRef<Interface>(new ComHandler<Interface, Args...>(iid, std::move(function)));
}

}  // namespace quillion::win
