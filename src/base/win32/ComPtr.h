#pragma once

#include <unknwn.h>
#include <utility>

namespace quintarn {

// Owns one reference to a COM object and releases it when it goes away; copies add a reference.
// A pointer that a call hands out through an out-parameter already carries the caller's
// reference: fill put() (or putVoid() for calls that take void**), or wrap it with adopt(). A
// pointer borrowed from elsewhere is kept with share(), which adds one of its own.
template <class Interface> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) { addReference(); }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr copy(other);
        swap(copy);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr taken(std::move(other));
        swap(taken);
        return *this;
    }

    static ComPtr adopt(Interface* pointer)
    {
        ComPtr owned;
        owned.pointer_ = pointer;
        return owned;
    }
    static ComPtr share(Interface* pointer)
    {
        ComPtr owned;
        owned.pointer_ = pointer;
        owned.addReference();
        return owned;
    }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Releases what is held and gives the place for a call to put a new reference.
    Interface** put()
    {
        reset();
        return &pointer_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // Hands the reference over to the caller (a COM out-parameter of our own).
    Interface* detach() { return std::exchange(pointer_, nullptr); }
    void reset()
    {
        if (Interface* old = std::exchange(pointer_, nullptr)) {
            old->Release();
        }
    }
    void swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

    // The same object through another of its interfaces; null when it has none.
    template <class Other> ComPtr<Other> as() const
    {
        ComPtr<Other> other;
        if (pointer_ != nullptr) {
            pointer_->QueryInterface(__uuidof(Other), other.putVoid());
        }
        return other;
    }

private:
    void addReference()
    {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }

    Interface* pointer_ = nullptr;
};

}  // namespace quintarn
