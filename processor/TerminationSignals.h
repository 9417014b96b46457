#pragma once

// SIGTERM (logout, shutdown, a session manager) and SIGINT (Ctrl+C) quit the standalone app the
// way closing its window does, so the sound and the device setup are saved. The handler only
// writes a byte into a pipe; the message thread reads it and asks the application to quit. A
// second signal while quitting ends the process at once. Message thread; installs once.
void quitOnTerminationSignals();
