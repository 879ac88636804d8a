#include "engine/tiles/ThreadExitHook.h"

#include <pthread.h>

#include <cstring>

namespace QV {

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned long), "a thread key fits the hook");

namespace {

pthread_key_t keyOf(unsigned long stored)
{
    pthread_key_t key;
    std::memcpy(&key, &stored, sizeof key);
    return key;
}

} // namespace

ThreadExitHook::ThreadExitHook(Cleanup cleanup) noexcept
{
    pthread_key_t key{};
    // The key is never deleted: threads may end after static destruction.
    if (pthread_key_create(&key, cleanup) == 0) {
        std::memcpy(&key_, &key, sizeof key);
        ok_ = true;
    }
}

void ThreadExitHook::arm(void* object) noexcept
{
    if (ok_)
        pthread_setspecific(keyOf(key_), object);
}

} // namespace QV
