/*
 * Opens the PROJ shared library at run time and fills a ProjLibrary with its functions. Load tries
 * each library name in turn, then resolves every function listed in TREVMAR_PROJ_FUNCTIONS.
 * LoadProjLibrary runs Load once per process under std::call_once. After that it returns the same
 * result to every caller: a pointer, or null with the stored error.
 */
#include "tools/nav/engine/proj_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The name the build linked against (libproj.so.N), then the development name.
#ifndef TREVMAR_PROJ_SONAME
#define TREVMAR_PROJ_SONAME "libproj.so"
#endif
// When TREVMAR_PROJ_SONAME is not defined, both entries are the same name, which is then tried
// twice.
const char* const kNames[] = {TREVMAR_PROJ_SONAME, "libproj.so"};

struct Loaded {
    ProjLibrary functions;
    const ProjLibrary* library = nullptr;
    std::string error;
};

void Load(Loaded& loaded) {
    void* handle = nullptr;
    std::string reasons;
    for (const char* name : kNames) {
        handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        const char* reason = ::dlerror();
        reasons += reasons.empty() ? "" : "; ";
        reasons += reason ? reason : name;
    }
    if (!handle) {
        loaded.error = "Cannot load the coordinate library (" + reasons + ")";
        return;
    }
    std::string missing;
#define TREVMAR_PROJ_RESOLVE(name)                                                       \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
    if (!loaded.functions.name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    TREVMAR_PROJ_FUNCTIONS(TREVMAR_PROJ_RESOLVE)
#undef TREVMAR_PROJ_RESOLVE
    if (!missing.empty()) {
        loaded.error = "The coordinate library lacks " + missing;
        return;  // the handle stays open: a library is not unloaded under its users
    }
    // The table is published only when every function resolved, so callers never receive a partly
    // filled one.
    loaded.library = &loaded.functions;
}

}  // namespace

const ProjLibrary* LoadProjLibrary(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { Load(loaded); });
    error = loaded.error;
    return loaded.library;
}
