#pragma once
// One owner for every GObject the host holds. Taking over a reference that a constructor or a
// `*_new()` call handed us is spelled `adopt`, taking an extra reference on a pointer that
// someone else keeps is spelled `borrow`, so who owns what is visible where the pointer is
// made. Boxed types with their own ref/unref pair (a script message reply) use the same
// template with their own traits.

#include <glib-object.h>

#include <utility>

namespace fuelog::host {

template <typename T>
struct GObjectRefTraits {
  static void ref(T* object) { g_object_ref(object); }
  static void unref(T* object) { g_object_unref(object); }
};

template <typename T, typename Traits = GObjectRefTraits<T>>
class RefPtr {
public:
  RefPtr() = default;
  RefPtr(const RefPtr& other) : object_(other.object_) {
    if (object_ != nullptr) Traits::ref(object_);
  }
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~RefPtr() { reset(); }

  // Takes over a reference the caller already owns (the result of a `*_new()` call).
  static RefPtr adopt(T* object) { return RefPtr(object); }

  // Takes a reference of its own on an object that someone else owns.
  static RefPtr borrow(T* object) {
    if (object != nullptr) Traits::ref(object);
    return RefPtr(object);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  void reset() {
    if (T* object = std::exchange(object_, nullptr); object != nullptr) Traits::unref(object);
  }

  // Hands the reference to a callee that takes ownership (transfer full).
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

private:
  explicit RefPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

template <typename T>
using g_object_ptr = RefPtr<T>;

struct BytesRefTraits {
  static void ref(GBytes* bytes) { g_bytes_ref(bytes); }
  static void unref(GBytes* bytes) { g_bytes_unref(bytes); }
};
using BytesPtr = RefPtr<GBytes, BytesRefTraits>;

}  // namespace fuelog::host
