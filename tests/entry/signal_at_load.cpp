// Preloaded into a program by the early-signal tests: its initializer, run
// by the dynamic loader after the program's preinit array and before the
// program's own initializers, sends the process the signal named in
// FSB_SIGNAL_AT_LOAD. What a signal in the program's first instants does is
// so seen without any timing.

#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace {

[[gnu::constructor]] void signal_at_load() {
    const char* const name = std::getenv("FSB_SIGNAL_AT_LOAD");
    if (name == nullptr) return;
    ::raise(std::strcmp(name, "SIGINT") == 0 ? SIGINT : SIGTERM);
}

}  // namespace
