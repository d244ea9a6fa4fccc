// The headless backend's delivery: keys on reads, control tokens at every wait, the end of a script.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/headless/backend.h"
#include "platform/mouse.h"
#include "platform/timer.h"
#include "support/harness.h"

namespace {

std::vector<headless::Token> tokens(std::string_view s) {
    std::vector<headless::Token> t;
    headless::ScriptFault f;
    EXPECT_TRUE(headless::parse_script(s, t, f)) << f.message;
    return t;
}

// A backend on a script, installed for one test.
struct ScriptRun {
    ktest::TempDir dir;
    headless::HeadlessBackend backend;
    std::string in_dir(std::string s) const {
        for (size_t p; (p = s.find("%D")) != std::string::npos;) s.replace(p, 2, dir.str());
        return s;
    }
    // "%D" in the script stands for the test's folder.
    explicit ScriptRun(std::string script) : backend(tokens(in_dir(script)), {"", "", "", (dir / "log").string()}) {
        bios::kbd_clear();
        plat::set_backend(&backend);
    }
    ~ScriptRun() {
        plat::set_backend(nullptr);
        plat::set_sender_idle_probe(nullptr);
        mouse::set_handler(0, nullptr);
    }
    // The key word the program reads next; 0xFFFF when the run ended instead.
    int read_key(int* status = nullptr) {
        try {
            int c = dos::getch();
            return c == 0 ? 0x100 * dos::getch() : c;
        } catch (const plat::Terminate& t) {
            if (status) *status = t.status;
            return 0xFFFF;
        }
    }
};

}  // namespace

TEST(HeadlessBackend, KeysArriveOnReadsAndControlsRunAtEveryWait) {
    ScriptRun r("a<C-C>b<text %D/now.txt><F1>");
    auto shot = (r.dir / "now.txt").string();
    uint64_t t0 = timer::now_ms();
    EXPECT_EQ(r.read_key(), 'a');
    EXPECT_EQ(timer::now_ms() - t0, 55u);  // one tick per key
    EXPECT_EQ(r.read_key(), 'b');          // Ctrl-C reached the program as nothing
    EXPECT_EQ(timer::now_ms() - t0, 165u);
    EXPECT_FALSE(std::filesystem::exists(shot));
    timer::delay(2000);  // the screen is written before the time passes
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(timer::now_ms() - t0, 2165u);
    r.backend.bell();
    EXPECT_EQ(r.read_key(), 0x3B00);
    int status = -1;
    EXPECT_EQ(r.read_key(&status), 0xFFFF);  // read after the last token: the end
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ktest::read_lines(r.dir / "log"), (std::vector<std::string>{"bell", "exit 0"}));
}

// A mouse token that queues keys ends the batch: what follows it runs at the program's next
// wait after it has taken those keys, so a capture after a click shows what the click did.
TEST(HeadlessBackend, TokensAfterAClickRunOnceItsKeysAreTaken) {
    ScriptRun r("<rclick 5 5><text %D/before.txt><click 20 30><text %D/after.txt><wait 500>x");
    const auto before = r.dir / "before.txt", after = r.dir / "after.txt";
    mouse::set_present(true);
    int st = 0, bt = 0;
    mouse::reset(st, bt);
    static int seen_x = -1, seen_y = -1;
    // Only the left button makes keys: the right click queues none and the batch goes on.
    mouse::set_handler(mouse::ev_left_down | mouse::ev_left_up, [](int mask, int, int x, int y) {
        if (mask & mouse::ev_left_down) bios::kbd_put('L');
        if (mask & mouse::ev_left_up) bios::kbd_put('U');
        seen_x = x;
        seen_y = y;
    });
    uint64_t t0 = timer::now_ms();
    EXPECT_EQ(r.read_key(), 'L');
    EXPECT_TRUE(std::filesystem::exists(before));
    EXPECT_EQ(seen_x, 20);
    EXPECT_EQ(seen_y, 30);
    timer::delay(100);  // a wait while one of the click's keys is still queued: nothing runs
    EXPECT_FALSE(std::filesystem::exists(after));
    EXPECT_EQ(r.read_key(), 'U');
    EXPECT_FALSE(std::filesystem::exists(after));
    timer::delay(100);  // the next wait after the keys are taken: the tokens after the click run
    EXPECT_TRUE(std::filesystem::exists(after));
    EXPECT_EQ(timer::now_ms() - t0, 700u);
    EXPECT_EQ(r.read_key(), 'x');
    EXPECT_EQ(timer::now_ms() - t0, 755u);
}

TEST(HeadlessBackend, EndWaitsForTheSenderAndProgramExitIsLogged) {
    {
        ScriptRun r("");
        static uint64_t idle_at = 0;
        idle_at = timer::now_ms() + 10000;
        plat::set_sender_idle_probe([] { return timer::now_ms() >= idle_at; });
        int status = -1;
        EXPECT_EQ(r.read_key(&status), 0xFFFF);
        EXPECT_EQ(status, 0);
        EXPECT_GE(timer::now_ms(), idle_at);
        EXPECT_LT(timer::now_ms(), idle_at + 100);
    }
    {
        ScriptRun r("");
        plat::set_sender_idle_probe([] { return false; });  // never idle: gives up after 30 minutes
        uint64_t t0 = timer::now_ms();
        EXPECT_EQ(r.read_key(), 0xFFFF);
        EXPECT_GE(timer::now_ms() - t0, headless::HeadlessBackend::end_wait_ms);
    }
    {
        ScriptRun r("abc");
        r.backend.bell();
        EXPECT_THROW(plat::terminate(7), plat::Terminate);
        EXPECT_EQ(ktest::read_lines(r.dir / "log"), (std::vector<std::string>{"bell", "exit 7"}));
    }
}
