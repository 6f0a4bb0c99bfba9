// Loaded into a program (LD_PRELOAD) to make every flock fail with ENOLCK, as on a network file
// system mounted without its lock service.
#include <cerrno>

extern "C" int flock(int, int) {
    errno = ENOLCK;
    return -1;
}
