#pragma once
// Functions of a library opened at run time (dlopen) rather than linked, for the optional
// services whose libraries would otherwise load at every start or stop it when missing.

#include <dlfcn.h>

namespace quovel {

// Sets function to the library's function of that name; false when the library lacks it.
template <class Function>
bool TakeFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace quovel
