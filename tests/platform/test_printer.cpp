// The printer port: simulated states and capture, file and device targets, a command run without a shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/printer.h"
#include "support/harness.h"

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void TearDown() override {
        printer::set_simulated(false);
        printer::set_state(printer::State::ready);
        printer::set_capture_file("");
        std::string why;
        printer::set_target("file:LPT1.OUT", why);
    }
    static void send(std::string_view bytes) {
        for (char c : bytes) printer::print_char(static_cast<uint8_t>(c));
    }
    ktest::TempDir dir;
};

TEST_F(PrinterTest, SimulatedStatesAndCapture) {
    struct Case {
        const char* name;
        int status;      // function 2
        int after_byte;  // function 0
    };
    const Case cases[] = {
        {"ready", 0x90, 0x90},
        {"offline", 0x08, 0x08},
        {"paperout", 0x38, 0x38},
        {"busy", 0x10, 0x11},  // the BIOS gives up waiting: time-out
        {"error", 0x18, 0x18},
    };
    printer::set_simulated(true);
    printer::set_capture_file((dir / "lpt.out").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "lpt.out"));
    for (const auto& k : cases) {
        printer::State s{};
        ASSERT_TRUE(printer::parse_state(k.name, s)) << k.name;
        printer::set_state(s);
        EXPECT_EQ(printer::status(), k.status) << k.name;
        EXPECT_EQ(printer::print_char(k.name[0]), k.after_byte) << k.name;
    }
    printer::State s{};
    EXPECT_FALSE(printer::parse_state("jammed", s));
    printer::set_state(printer::State::ready);
    send("\x1B@\r\n");
    EXPECT_EQ(ktest::read_text(dir / "lpt.out"), "r\x1B@\r\n");  // only bytes sent while ready

    printer::set_capture_file((dir / "lpt.out").string());  // created empty again
    EXPECT_EQ(ktest::read_text(dir / "lpt.out"), "");
    printer::set_capture_file("");
    EXPECT_EQ(printer::print_char('x'), 0x90);  // accepted and dropped
}

TEST_F(PrinterTest, MalformedTargetsAreRefused) {
    for (const char* target : {"lpt1", "file:", "device:", "command:   ", "printer:x"}) {
        std::string why;
        EXPECT_FALSE(printer::set_target(target, why)) << target;
        EXPECT_FALSE(why.empty()) << target;
    }
}

TEST_F(PrinterTest, FileTargetAppendsAndMissingTargetsAreNotSelected) {
    std::string why;
    ktest::write_file(dir / "lpt1.out", "old ");
    ASSERT_TRUE(printer::set_target("file:" + (dir / "new.out").string(), why));
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.out"));  // a status read creates nothing
    ASSERT_TRUE(printer::set_target("file:" + (dir / "lpt1.out").string(), why));
    EXPECT_EQ(printer::status(), 0x90);
    send("page");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(dir / "lpt1.out"), "old page");

    ASSERT_TRUE(printer::set_target("device:/dev/null", why));  // no status lines: ready
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_EQ(printer::print_char('x'), 0x90);

    for (std::string target : {"file:" + (dir / "nodir" / "lpt1.out").string(), "device:" + (dir / "lp0").string(),
                             std::string("command:korvant-no-such-program -x")}) {
        ASSERT_TRUE(printer::set_target(target, why)) << target;
        EXPECT_EQ(printer::status(), 0x08) << target;
        EXPECT_EQ(printer::print_char('x'), 0x08) << target;
    }
}

TEST_F(PrinterTest, FileTargetWritesItsBytesAtStatusReadsAndTheEndOfAPrintout) {
    std::string why;
    ASSERT_TRUE(printer::set_target("file:" + (dir / "lpt1.out").string(), why));
    EXPECT_TRUE(printer::never_busy());
    send("abc");
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_EQ(ktest::read_text(dir / "lpt1.out"), "abc");
    send("def");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(dir / "lpt1.out"), "abcdef");
    send(std::string(70000, 'x'));  // a large printout goes out in chunks on its own
    EXPECT_GE(ktest::read_bytes(dir / "lpt1.out").size(), 65536u);
    printer::end_job();
    EXPECT_EQ(ktest::read_bytes(dir / "lpt1.out").size(), 70006u);
}

TEST_F(PrinterTest, SimulatedPrinterChangesStateAfterSomeBytes) {
    printer::set_simulated(true);
    printer::set_capture_file((dir / "lpt.out").string());
    EXPECT_FALSE(printer::never_busy());
    printer::set_state_after(2, printer::State::paperout);
    EXPECT_EQ(printer::print_char('a'), 0x90);
    EXPECT_EQ(printer::print_char('b'), 0x90);
    EXPECT_EQ(printer::print_char('c'), 0x38);  // refused
    EXPECT_EQ(printer::status(), 0x38);
    printer::set_state(printer::State::ready);
    EXPECT_EQ(printer::print_char('c'), 0x90);
    EXPECT_EQ(ktest::read_text(dir / "lpt.out"), "abc");
}

TEST_F(PrinterTest, CommandGetsEachPrintoutWithoutAShell) {
    // Blanks split the arguments; ';' and '$' reach the program as they are.
    const std::string out = (dir / "out;$HOME").string();
    std::string why;
    ASSERT_TRUE(printer::set_target("command:dd of=" + out + " status=none", why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    send("first\f");
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing runs before the printout ends
    printer::end_job();
    EXPECT_EQ(ktest::read_text(out), "first\f");
    send("second");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(out), "second");  // a run of its own
    printer::end_job();                          // nothing collected: no run
    EXPECT_EQ(ktest::read_text(out), "second");
}

}  // namespace
