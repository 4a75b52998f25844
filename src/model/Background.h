#pragma once
// Work done on the global thread pool: a function run there with its result
// in a QFuture, a loop over row ranges spread over the pool's threads, and a
// wait for a future that keeps the window painting.

#include "model/ApplicationEnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace background {

// The pool of the program's own background work (reading and decoding
// pictures, display copies). It is not Qt's global pool, which Qt's own image
// routines and parallelFor below share out their rows on: work here that
// scales or converts a picture gets those threads without waiting for itself.
inline QThreadPool &ownPool()
{
    static QThreadPool own;
    return own;
}
inline void finishPoolWork() { ownPool().waitForDone(); }
inline QThreadPool &pool()
{
    // Its work (which reaches other files' state) ends while the application
    // object goes, not in the static destructors after main().
    EmptiedWithApplication<finishPoolWork>::arm();
    return ownPool();
}

// Runs `work` (returning a T) on the program's pool.
template <class T, class F> QFuture<T> run(F work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool().start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// Calls body(from, to) over [0, count) in contiguous ranges of about
// `grain`, on the calling thread and the pool's threads at once, and returns
// when every range is done. The ranges do not overlap. The calling thread
// takes ranges too, so the loop ends even when the pool is busy (or is the
// caller): a helper that starts late finds nothing left and does nothing.
template <class F> void parallelFor(int count, int grain, const F &body)
{
    if (count <= 0)
        return;
    grain = std::max(1, grain);
    const int chunks = (count + grain - 1) / grain;
    const int helpers = std::min(chunks, QThreadPool::globalInstance()->maxThreadCount()) - 1;
    if (helpers <= 0) {
        body(0, count);
        return;
    }
    struct Shared {
        QAtomicInt next{0};
        QAtomicInt finished{0};
        QSemaphore allDone;
        int chunks = 0, count = 0, grain = 1;
        const F *body = nullptr;
        // Runs chunks until none is left; the one finishing the last chunk signals.
        void work()
        {
            for (;;) {
                const int c = next.fetchAndAddRelaxed(1);
                if (c >= chunks)
                    return;
                (*body)(c * grain, std::min(count, (c + 1) * grain));
                if (finished.fetchAndAddOrdered(1) + 1 == chunks)
                    allDone.release();
            }
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->chunks = chunks;
    shared->count = count;
    shared->grain = grain;
    shared->body = &body;
    for (int t = 0; t < helpers; ++t)
        QThreadPool::globalInstance()->start([shared] { shared->work(); });
    shared->work();
    shared->allDone.acquire();
}

// Waits for `future` while the thread's events run, except the user's input
// (which waits until the work is done): the window keeps painting. Without an
// application object it simply waits.
template <class T> void awaitPainting(QFuture<T> future)
{
    if (future.isFinished())
        return;
    if (!QCoreApplication::instance()) {
        future.waitForFinished();
        return;
    }
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // A look every 50 ms as well, so that a finish the watcher reports late
    // does not hold the loop.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&loop, &future] {
        if (future.isFinished())
            loop.quit();
    });
    tick.start(50);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    future.waitForFinished();
}

} // namespace background
