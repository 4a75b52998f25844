#pragma once
// The program-wide caches and pools (kept print copies, reduced pictures, the
// memory kept for quarter turns, the program's thread pool) are emptied while
// the application object goes, from its destructor, never left to the static
// destructors after main(): the order in which those run between files is
// not defined, and what a cache holds may need another file's state to be
// let go (a turned picture gives its memory back to the turns' pool).
//
//     void ClearThings();                      // empties the cache
//     ... EmptiedWithApplication<ClearThings>::arm();   // whenever it takes something
//
// arm() asks the application object to call the function when it is
// destroyed; it costs one atomic exchange once asked. After the call, the next
// arm() asks again (a program, or a test, may make another application
// object). Without an application object nothing is called: a cache must then
// hold nothing whose clean-up reaches another file's statics.

#include <QCoreApplication>

#include <atomic>

template <void (*Empty)()> class EmptiedWithApplication {
public:
    static void arm()
    {
        if (!armed.load(std::memory_order_acquire) && !armed.exchange(true, std::memory_order_acq_rel))
            qAddPostRoutine(&run);
    }

private:
    static void run()
    {
        armed.store(false, std::memory_order_release);
        Empty();
    }
    static inline std::atomic<bool> armed{false};
};
