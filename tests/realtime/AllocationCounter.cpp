/*
 * Counts heap calls and mutex locks per thread by standing in front of the C library's functions
 * for the whole program. The replacements look up the next definitions, add to a thread-local
 * total while a counter lives on the calling thread, and pass the call on. An AllocationCounter
 * only remembers the totals at its start and reports the difference, so it has to be read and
 * destroyed on the thread that made it. The replaced operators new and delete end in malloc and
 * free, and count for themselves only where those are not watched.
 */
#include "tests/realtime/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_THREAD__)
 #define VANTORIK_WATCH_HEAP 0
#else
 #define VANTORIK_WATCH_HEAP 1
#endif

namespace
{
// The totals are not reset when a counter starts. That lets counters nest, each with its own
// starting values.
thread_local int64_t heapCallsHere = 0;
thread_local int64_t mutexLocksHere = 0;
// A depth rather than a flag: when an inner counter ends, an outer one goes on counting.
thread_local int counting = 0;

inline void noteHeapCall() noexcept
{
    if (counting > 0)
        ++heapCallsHere;
}
} // namespace

#if VANTORIK_WATCH_HEAP
// The C heap and the mutex, replaced for the whole program: each call is
// counted and handed on to the next definition (the C library's, or
// AddressSanitizer's). Looking that one up may itself call calloc before it is
// known, so such early blocks come from a small static arena and are never
// handed on to free.
namespace
{
using MallocFn = void* (*) (std::size_t);
using CallocFn = void* (*) (std::size_t, std::size_t);
using ReallocFn = void* (*) (void*, std::size_t);
using FreeFn = void (*) (void*);
using AlignedAllocFn = void* (*) (std::size_t, std::size_t);
using PosixMemalignFn = int (*) (void**, std::size_t, std::size_t);
using MutexLockFn = int (*) (pthread_mutex_t*);

MallocFn nextMalloc = nullptr;
CallocFn nextCalloc = nullptr;
ReallocFn nextRealloc = nullptr;
FreeFn nextFree = nullptr;
AlignedAllocFn nextAlignedAlloc = nullptr;
PosixMemalignFn nextPosixMemalign = nullptr;
MutexLockFn nextMutexLock = nullptr;

alignas (std::max_align_t) unsigned char arena[8192];
std::size_t arenaUsed = 0;
// Set while this thread is looking up functions, so that an allocation made by dlsym leaves
// resolveAll at once instead of starting the lookup again.
thread_local bool resolving = false;

bool inArena (const void* p) noexcept
{
    return p >= arena && p < arena + sizeof (arena);
}

void* fromArena (std::size_t size) noexcept
{
    // Rounding up keeps the next block aligned: with an alignment of 16, a size of 20 becomes (20
    // + 15) & ~15 = 32.
    const std::size_t rounded = (size + alignof (std::max_align_t) - 1) & ~(alignof (std::max_align_t) - 1);
    if (arenaUsed + rounded > sizeof (arena))
        return nullptr;
    void* p = arena + arenaUsed;
    arenaUsed += rounded;
    return p; // static storage: already zero
}

// RTLD_NEXT searches past the replacement defined here; finding that one instead would make it
// call itself without end.
template <typename Fn>
void resolve (Fn& fn, const char* name) noexcept
{
    if (fn == nullptr)
        fn = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

void resolveAll() noexcept
{
    // A non-null nextFree is the mark that the lookup is complete, so free has to be resolved
    // last. Resolved earlier, it would let callers go on while other pointers are still null.
    if (nextFree != nullptr || resolving)
        return;
    resolving = true;
    resolve (nextMalloc, "malloc");
    resolve (nextCalloc, "calloc");
    resolve (nextRealloc, "realloc");
    resolve (nextAlignedAlloc, "aligned_alloc");
    resolve (nextPosixMemalign, "posix_memalign");
    resolve (nextMutexLock, "pthread_mutex_lock");
    resolve (nextFree, "free");
    resolving = false;
}
} // namespace

extern "C" {
__attribute__ ((visibility ("default"))) void* malloc (std::size_t size)
{
    resolveAll();
    // Arena blocks are not counted, as this returns before noteHeapCall.
    if (nextMalloc == nullptr)
        return fromArena (size);
    noteHeapCall();
    return nextMalloc (size);
}

__attribute__ ((visibility ("default"))) void* calloc (std::size_t count, std::size_t size)
{
    resolveAll();
    if (nextCalloc == nullptr)
        return fromArena (count * size);
    noteHeapCall();
    return nextCalloc (count, size);
}

__attribute__ ((visibility ("default"))) void* realloc (void* p, std::size_t size)
{
    resolveAll();
    noteHeapCall();
    return nextRealloc (p, size);
}

__attribute__ ((visibility ("default"))) void free (void* p)
{
    // Freeing null is not counted. Arena blocks must be caught here, before the next free is given
    // a pointer it never handed out.
    if (p == nullptr || inArena (p))
        return;
    resolveAll();
    noteHeapCall();
    nextFree (p);
}

__attribute__ ((visibility ("default"))) void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    resolveAll();
    noteHeapCall();
    return nextAlignedAlloc (alignment, size);
}

__attribute__ ((visibility ("default"))) int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    resolveAll();
    noteHeapCall();
    return nextPosixMemalign (out, alignment, size);
}

__attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    resolveAll();
    // Counted before the lock is taken, whether or not the thread then has to wait. A try-lock
    // goes through another function and is not counted.
    if (counting > 0)
        ++mutexLocksHere;
    return nextMutexLock (mutex);
}
} // extern "C"
#endif

namespace
{
// operator new counts through malloc where the C heap is watched.
void* allocate (std::size_t size)
{
    // Where malloc is watched it does the counting; doing it here too would count one new twice.
    if (! VANTORIK_WATCH_HEAP)
        noteHeapCall();
    // operator new must not return null even for size 0, whereas malloc (0) may, so one byte is
    // asked for.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (! VANTORIK_WATCH_HEAP)
        noteHeapCall();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (! VANTORIK_WATCH_HEAP && p != nullptr)
        noteHeapCall();
    // Memory from aligned_alloc is also given back with free, so this one function serves all the
    // forms of delete below.
    std::free (p);
}
} // namespace

AllocationCounter::AllocationCounter() noexcept : heapStart (heapCallsHere), lockStart (mutexLocksHere)
{
    ++counting;
}

AllocationCounter::~AllocationCounter()
{
    --counting;
}

int64_t AllocationCounter::count() const noexcept
{
    return heapCalls() + mutexLocks();
}

int64_t AllocationCounter::heapCalls() const noexcept
{
    // With heapStart at 7 and the total now at 9 the result is 2. Calls made while a nested
    // counter lived are included.
    return heapCallsHere - heapStart;
}

int64_t AllocationCounter::mutexLocks() const noexcept
{
    return mutexLocksHere - lockStart;
}

bool AllocationCounter::heapIsWatched() noexcept
{
    return VANTORIK_WATCH_HEAP != 0;
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// The exception has to be turned into null here: leaving a noexcept function, it would end the
// program.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
