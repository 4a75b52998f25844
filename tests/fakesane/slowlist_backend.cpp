// A scanner backend for the tests, loaded by SANE's dll backend as
// "slowlist" (libsane-slowlist.so.1 in a folder named by LD_LIBRARY_PATH):
// its device listing takes SLOWLIST_DELAY_MS milliseconds (default 500) and
// finds nothing, as a network probe that finds no scanner does. Nothing can
// be opened.

#include <sane/sane.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" {

SANE_Status sane_slowlist_init(SANE_Int *version, SANE_Auth_Callback)
{
    if (version)
        *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 0);
    return SANE_STATUS_GOOD;
}

void sane_slowlist_exit() {}

SANE_Status sane_slowlist_get_devices(const SANE_Device ***list, SANE_Bool)
{
    static const SANE_Device *none[] = {nullptr};
    const char *env = std::getenv("SLOWLIST_DELAY_MS");
    const long ms = env ? std::strtol(env, nullptr, 10) : 500;
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    *list = none;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_slowlist_open(SANE_String_Const, SANE_Handle *handle)
{
    *handle = nullptr;
    return SANE_STATUS_INVAL;
}

void sane_slowlist_close(SANE_Handle) {}

} // extern "C"
