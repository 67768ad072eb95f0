#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Base of everything that can be destroyed while others still point at it (nodes, components).
// Its liveness token lets Ref<T> read as empty once the object is gone.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> AliveToken() const { return alive_; }
    // True from the moment destruction is requested until the object is gone.
    bool IsDestroying() const { return destroying_; }
    // Also true while something it lives on (a parent node, a component's node) is about to be destroyed:
    // from the request on, it is as good as gone.
    virtual bool IsDestroyingInHierarchy() const { return destroying_; }

protected:
    bool destroying_ = false;

private:
    std::shared_ptr<char> alive_;
};

// A live reference: reads as empty (nullptr) once its target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Set(o.Get());
    }

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    void Set(T* p) {
        ptr_ = p;
        if (p) token_ = static_cast<const Object*>(p)->AliveToken();
    }
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
