#pragma once

namespace tarn
{
/** Counts the update's worker threads (the version query and the download) that are still
    running anywhere in the process.

    An owner waits for its worker only a while and then leaves it to end alone; such a worker
    must still find everything it touches when it ends. The app waits here once, as it shuts
    down, before anything static is freed. The count itself is never freed, so a worker may
    always leave it, however late. */
class LiveWorkers
{
public:
    /** Before the thread is started; paired with exactly one call of finished(). */
    static void starting() noexcept;

    /** The worker's very last step, once it has let go of everything it held. */
    static void finished() noexcept;

    static int count() noexcept;

    /** Waits until no worker is running; false when some still are after timeoutMs. */
    static bool waitUntilNone (int timeoutMs);
};
} // namespace tarn
