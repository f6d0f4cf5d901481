// Tells ThreadSanitizer about the order a queued call between threads gives; nothing elsewhere.
#pragma once

// Qt orders a queued call after the code that queued it through its own mutex, which
// ThreadSanitizer does not see when Qt itself is built without it: what the sender wrote
// before queueing would be reported as racing with the receiver. These mark the same order at
// both ends. Token: an address both ends know, alive while the call is under way.
#if defined(__SANITIZE_THREAD__)
#define STATION_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STATION_THREAD_SANITIZER 1
#endif
#endif

#ifdef STATION_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace QueuedHandOff {

// On the sending thread, after the last write the receiver reads, before the call is queued.
inline void sent([[maybe_unused]] const void* token)
{
#ifdef STATION_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

// On the receiving thread, before the first read of what was sent.
inline void received([[maybe_unused]] const void* token)
{
#ifdef STATION_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

} // namespace QueuedHandOff
