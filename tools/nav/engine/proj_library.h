// The coordinate library (PROJ), loaded the first time a conversion needs it rather than when a
// program starts: with the libraries it brings along (network, TLS, Kerberos, SQLite) loading it
// took 28 ms of every start of trevmar-cli, a tenth of the time of copying a GiB of traces, for
// the few commands that convert coordinates.
#pragma once

#include <proj.h>

#include <string>

// The functions of the library this program calls.
#define TREVMAR_PROJ_FUNCTIONS(X)                                                             \
    X(proj_context_create)                                                                    \
    X(proj_context_destroy) X(proj_context_errno) X(proj_context_errno_string)                \
    X(proj_context_set_enable_network) X(proj_log_level) X(proj_create)                       \
    X(proj_create_crs_to_crs) X(proj_destroy) X(proj_errno) X(proj_errno_reset) X(proj_info) \
    X(proj_trans) X(proj_trans_generic)

struct ProjLibrary {
#define TREVMAR_PROJ_POINTER(name) decltype(&::name) name = nullptr;
    TREVMAR_PROJ_FUNCTIONS(TREVMAR_PROJ_POINTER)
#undef TREVMAR_PROJ_POINTER
};

// The library's functions, loaded on the first call and kept for the life of the process; null
// when it cannot be loaded, with the reason in `error`.
const ProjLibrary* LoadProjLibrary(std::string& error);
