// Module-wide state (the selected server kind, the remembered server login): made on first use and
// never destroyed.
//
// The package starts from the module entry (a shared-library constructor, DllMain). Whether that runs
// before or after the constructors of the library's objects at namespace scope depends on the order
// in which they were linked, so an object there that the start fills could be constructed, and
// emptied, after the start has run. State that the start or stop works on therefore lives behind this
// function and is constructed the first time anyone asks for it, start work included. It is never
// destroyed: at process exit the stop may run after the destructors of the library's statics.
#pragma once

#include <new>

namespace vorta::frame {

// The one instance of State in the module; State is a type of its own per piece of state.
template <class State>
State& ModuleState() {
  alignas(State) static unsigned char storage[sizeof(State)];
  static State* const state = ::new (static_cast<void*>(storage)) State();
  return *state;
}

}  // namespace vorta::frame
