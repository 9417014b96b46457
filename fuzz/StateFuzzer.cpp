#include "FuzzRig.h"

// setStateInformation on arbitrary bytes: what a host or the app's settings file hands back.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& rig = korvan::fuzz::FuzzRig::get();
    rig.restoreBaseline();
    rig.processor.setStateInformation (data, (int) std::min (size, (std::size_t) std::numeric_limits<int>::max()));
    rig.checkInvariants();
    return 0;
}
