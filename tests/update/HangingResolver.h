#pragma once

namespace korvan::test
{
/** A name resolver under a test's control. This test binary puts its own getaddrinfo in front
    of the system's: names under `domain` never reach the network. While a HangingResolver
    lives, looking one up waits in getaddrinfo, as a lookup on a dead network does; once it is
    gone, every waiting lookup fails and later ones fail at once. Every other name is looked up
    as usual. */
class HangingResolver
{
public:
    static constexpr const char* domain = "never-answers.test";

    HangingResolver();
    ~HangingResolver();

    /** How many lookups are waiting in getaddrinfo right now. */
    static int waitingLookups();

    HangingResolver (const HangingResolver&) = delete;
    HangingResolver& operator= (const HangingResolver&) = delete;
};
} // namespace korvan::test
