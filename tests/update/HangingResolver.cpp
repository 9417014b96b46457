#include "HangingResolver.h"

#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace
{
struct Gate
{
    std::mutex lock;
    std::condition_variable released;
    bool hanging = false;
    int waiting = 0;
    // Raised at every release, so a lookup released by one resolver never waits on for the next.
    unsigned release = 0;
};

// Never destroyed: a lookup thread of the network library may still be leaving it at exit.
Gate& gate()
{
    static auto* g = new Gate();
    return *g;
}

bool isUnderTestDomain (const char* node)
{
    const auto length = std::strlen (node);
    const auto domainLength = std::strlen (korvan::test::HangingResolver::domain);
    return length > domainLength && node[length - domainLength - 1] == '.'
           && std::strcmp (node + length - domainLength, korvan::test::HangingResolver::domain) == 0;
}
} // namespace

// Linked into the executable, this definition comes before the C library's for every library
// the test loads, the network library among them.
extern "C" int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    if (node != nullptr && isUnderTestDomain (node))
    {
        auto& g = gate();
        std::unique_lock lock (g.lock);
        ++g.waiting;
        const auto arrivedIn = g.release;
        g.released.wait (lock, [&g, arrivedIn]
                         { return ! g.hanging || g.release != arrivedIn; });
        --g.waiting;
        return EAI_AGAIN;
    }

    using Lookup = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto next = reinterpret_cast<Lookup> (dlsym (RTLD_NEXT, "getaddrinfo"));
    return next != nullptr ? next (node, service, hints, result) : EAI_FAIL;
}

namespace korvan::test
{
HangingResolver::HangingResolver()
{
    const std::scoped_lock lock (gate().lock);
    gate().hanging = true;
}

HangingResolver::~HangingResolver()
{
    {
        const std::scoped_lock lock (gate().lock);
        gate().hanging = false;
        ++gate().release;
    }
    gate().released.notify_all();
}

int HangingResolver::waitingLookups()
{
    const std::scoped_lock lock (gate().lock);
    return gate().waiting;
}
} // namespace korvan::test
