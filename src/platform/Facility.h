// How portable code reaches a platform facility, and how a test puts a fake in its place.
// Each facility is an interface with a static Default() implemented once per OS (win32/, posix/);
// Use<F>() answers the fake in force, if any, or the default.
#pragma once

namespace vorta::platform {

template <class Facility>
struct FacilityOverride {
  static inline Facility* current = nullptr;
};

template <class Facility>
Facility& Use() {
  if (Facility* fake = FacilityOverride<Facility>::current) return *fake;
  return Facility::Default();
}

// Puts a fake in place for its lifetime; overrides nest and unwind in reverse.
template <class Facility>
class ScopedOverride {
 public:
  explicit ScopedOverride(Facility& fake) : previous_(FacilityOverride<Facility>::current) {
    FacilityOverride<Facility>::current = &fake;
  }
  ~ScopedOverride() { FacilityOverride<Facility>::current = previous_; }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  Facility* previous_;
};

}  // namespace vorta::platform
