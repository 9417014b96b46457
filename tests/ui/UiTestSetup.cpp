// Every window test in this binary waits through korvan::test::pump: let it wake the windows.
#include "tests/support/DisplayServer.h"
#include "tests/support/MessageLoop.h"

namespace
{
[[maybe_unused]] const bool nudging = []
{
    korvan::test::beforeEachPump() = []
    { korvan::test::nudgeWindows(); };
    return true;
}();
} // namespace
