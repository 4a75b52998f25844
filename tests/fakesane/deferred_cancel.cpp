// SANE's "test" backend reads its picture on a helper thread that it stops
// with pthread_cancel at the end of every pass, and SANE's thread layer
// switches such threads to asynchronous cancellation first. A reader thread
// stopped while it is inside malloc or free dies holding the heap's lock, and
// the next allocation in that heap (the joining thread's own, often) waits
// for ever: the scan never ends and the test hangs. The hazard is the
// backend's, not ours, and it shows only under load.
//
// Linked into the scanning tests, this definition takes the place of the C
// library's for every library the process loads: cancellation always stays
// deferred, so a reader thread is stopped at its next blocking call (its
// write to the pipe) and never in the middle of an allocation.

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int, int *oldtype)
{
    using Fn = int (*)(int, int *);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!real)
        return 0;
    return real(PTHREAD_CANCEL_DEFERRED, oldtype);
}
