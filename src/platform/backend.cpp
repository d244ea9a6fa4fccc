// The backend registry: the backend the program runs on, the program's end, and two small flags it shares with the backend.
#include "platform/backend.h"

namespace plat {
namespace {

// Used until a backend is set: nothing to pump, so a key read ends the program instead of hanging.
class NullBackend final : public Backend {
public:
    void wait_key() override { throw Terminate{3}; }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
};

NullBackend null_backend;
Backend* current = nullptr;
bool close_ok = false;
IdleProbe idle_probe = nullptr;

}  // namespace

void set_backend(Backend* b) { current = b; }

Backend& backend() { return current ? *current : null_backend; }

void terminate(int status) {
    backend().on_exit(status);
    throw Terminate{status};
}

void set_close_allowed(bool allowed) { close_ok = allowed; }
bool close_allowed() { return close_ok; }

void set_sender_idle_probe(IdleProbe p) { idle_probe = p; }
bool sender_idle() { return idle_probe ? idle_probe() : true; }

}  // namespace plat
