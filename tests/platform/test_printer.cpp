// The printer port: simulated states and capture, file and device targets, a command run without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/host.h"
#include "platform/hostfs.h"
#include "platform/printer.h"
#include "support/harness.h"
#include "support/host.h"

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void TearDown() override {
        printer::set_simulated(false);
        printer::set_state(printer::State::ready);
        printer::set_capture_file("");
        std::string why;
        printer::set_target("pdf:DRUCK", why);
        printer::set_paper(vprint::Paper::a4);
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
    for (const char* target : {"lpt1", "file:", "device:", "command:   ", "printer:x", "cups:-o raw", "cups:a b", "raw:"}) {
        std::string why;
        EXPECT_FALSE(printer::set_target(target, why)) << target;
        EXPECT_FALSE(why.empty()) << target;
    }
}

// The Windows printers' targets: refused on any other host, and on Windows for a printer that
// is not installed; either way the reason names the target's kind or the printer.
TEST_F(PrinterTest, WindowsTargetsNeedAnInstalledWindowsPrinter) {
    for (const char* target : {"win:Gibt es nicht", "raw:Gibt es nicht"}) {
        std::string why;
        EXPECT_FALSE(printer::set_target(target, why)) << target;
        const bool elsewhere = why.find(std::string(target).substr(0, 4) + " printer target is only on Windows") !=
                               std::string::npos;
        const bool not_installed = why.find("\"Gibt es nicht\" is not installed") != std::string::npos;
        EXPECT_TRUE(elsewhere || not_installed) << why;
    }
}

// The help's words for where a target's printouts go: relative folders and files in the working
// folder, the default folder and queue, a command line as written; a malformed target gets the
// reason the start gives.
TEST_F(PrinterTest, DescribeTargetSaysWhereThePrintoutsGo) {
    const std::pair<const char*, const char*> cases[] = {
        {"pdf:DRUCK", "PDF files in /club/DRUCK"},
        {"pdf:", "PDF files in /club/DRUCK"},
        {"pdf:aus/../Ausdrucke", "PDF files in /club/Ausdrucke"},
        {"pdf:/srv/ausdrucke", "PDF files in /srv/ausdrucke"},
        {"cups:", "the printing service's default queue"},
        {"cups:Buero", "the printing service's queue Buero"},
        {"file:LPT1.OUT", "the raw bytes, appended to /club/LPT1.OUT"},
        {"device:/dev/usb/lp0", "the raw bytes, to the device /dev/usb/lp0"},
        {"command: lp  -o raw", "the raw bytes, to the program  lp  -o raw"},
    };
    for (const auto& [target, words] : cases) {
        std::string where, why;
        EXPECT_TRUE(printer::describe_target(target, "/club", where, why)) << target;
        std::replace(where.begin(), where.end(), hostfs::separator(), '/');  // the host's own spelling
        EXPECT_EQ(where, words) << target;
    }
    for (const char* target : {"lpt1", "file:", "command:   ", "cups:a b"}) {
        std::string where, why, start_why;
        EXPECT_FALSE(printer::describe_target(target, "/club", where, why)) << target;
        EXPECT_FALSE(printer::set_target(target, start_why)) << target;
        EXPECT_EQ(why, start_why) << target;
    }
}

TEST_F(PrinterTest, FileTargetAppendsAndMissingTargetsAreNotSelected) {
    std::string why;
    ktest::write_file(dir / "port1.out", "old ");
    ASSERT_TRUE(printer::set_target("file:" + (dir / "new.out").string(), why));
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.out"));  // a status read creates nothing
    ASSERT_TRUE(printer::set_target("file:" + (dir / "port1.out").string(), why));
    EXPECT_EQ(printer::status(), 0x90);
    send("page");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(dir / "port1.out"), "old page");

    ASSERT_TRUE(printer::set_target("device:/dev/null", why));  // no status lines: ready
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_EQ(printer::print_char('x'), 0x90);

    for (std::string target : {"file:" + (dir / "nodir" / "port1.out").string(), "device:" + (dir / "lp0").string(),
                             std::string("command:korvant-no-such-program -x")}) {
        ASSERT_TRUE(printer::set_target(target, why)) << target;
        EXPECT_EQ(printer::status(), 0x08) << target;
        EXPECT_EQ(printer::print_char('x'), 0x08) << target;
    }
}

TEST_F(PrinterTest, FileTargetWritesItsBytesAtStatusReadsAndTheEndOfAPrintout) {
    std::string why;
    ASSERT_TRUE(printer::set_target("file:" + (dir / "port1.out").string(), why));
    EXPECT_TRUE(printer::never_busy());
    send("abc");
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_EQ(ktest::read_text(dir / "port1.out"), "abc");
    send("def");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(dir / "port1.out"), "abcdef");
    send(std::string(70000, 'x'));  // a large printout goes out in chunks on its own
    EXPECT_GE(ktest::read_bytes(dir / "port1.out").size(), 65536u);
    printer::end_job();
    EXPECT_EQ(ktest::read_bytes(dir / "port1.out").size(), 70006u);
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
    ASSERT_TRUE(printer::set_target(std::string("command:") + KORVANT_PRINT_COMMAND_EXE + " copy " + out, why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    send("first\f");
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing runs before the printout ends
    printer::end_job();
    printer::wait_jobs();
    EXPECT_EQ(ktest::read_text(out), "first\f");
    send("second");
    printer::end_job();
    printer::wait_jobs();
    EXPECT_EQ(ktest::read_text(out), "second");  // a run of its own
    printer::end_job();                          // nothing collected: no run
    printer::wait_jobs();
    EXPECT_EQ(ktest::read_text(out), "second");
    const auto results = printer::finished_jobs();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) EXPECT_TRUE(r.ok && r.where.empty());
}

// The words after the program reach it unchanged: quotes, backslashes and what a shell would
// expand (on Windows they are quoted for the C runtime's parser of the command line).
TEST_F(PrinterTest, CommandArgumentsArriveUnchanged) {
    const std::vector<std::string> words{"\"zitat\"", "a\"b", "x\\", "\\\\\"q", "c:\\pfad\\", "%PATH%", "$HOME", "'"};
    const auto out = dir / "args.txt";
    std::string target = std::string("command:") + KORVANT_PRINT_COMMAND_EXE + " args " + host::utf8(out);
    std::string want;
    for (const auto& w : words) target += " " + w, want += w + "\n";
    std::string why;
    ASSERT_TRUE(printer::set_target(target, why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    send("x");
    printer::end_job();
    printer::wait_jobs();
    EXPECT_EQ(ktest::read_text(out), want);
    const auto results = printer::finished_jobs();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
}

// The command runs in the background: the program goes on while the command has not read the
// printout (more than a pipe holds) or ended. One that ends with an error leaves the printout
// as raw bytes in DRUCK.
TEST_F(PrinterTest, ACommandRunsInTheBackgroundAndAFailedOneKeepsTheBytes) {
    // The program reads nothing until the test lets it go; it gives up after a while, so that a
    // program that waits for it is seen to have waited.
    std::string why;
    const auto los = dir / "los", ende = dir / "ende";
    ASSERT_TRUE(printer::set_target(std::string("command:") + KORVANT_PRINT_COMMAND_EXE + " wait " + los.string() + " " +
                                        ende.string(),
                                    why));
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(printer::status(), 0x90);
    const std::string daten(100000, 'x');
    send(daten);
    printer::end_job();
    EXPECT_FALSE(std::filesystem::exists(ende));  // back before the command ended
    EXPECT_TRUE(printer::jobs_pending());
    ktest::write_file(los, "");
    printer::wait_jobs();
    std::filesystem::current_path(old_cwd);
    EXPECT_TRUE(std::filesystem::exists(ende));
    EXPECT_TRUE(printer::jobs_pending());  // its result is not collected yet
    const auto results = printer::finished_jobs();
    EXPECT_FALSE(printer::jobs_pending());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    ASSERT_FALSE(results[0].where.empty());
    EXPECT_EQ(std::filesystem::path(results[0].where).parent_path(), "DRUCK");
    EXPECT_EQ(ktest::read_text(dir / results[0].where), daten);
}

// Each printout becomes one PDF in the folder, named by date, time and a running number; text
// of the printout is in it as text.
TEST_F(PrinterTest, PdfTargetRendersEachPrintout) {
    std::string why;
    const auto folder = dir / "DRUCK";
    ASSERT_TRUE(printer::set_target("pdf:" + folder.string(), why)) << why;
    EXPECT_TRUE(printer::never_busy());
    EXPECT_EQ(printer::status(), 0x90);
    EXPECT_FALSE(std::filesystem::exists(folder));  // made at the first printout
    send("\x1B@Erste Seite\r\n\f");
    printer::end_job();
    send("\x1B""EZweite\r\n");
    printer::end_job();
    printer::end_job();  // nothing collected: no file
    std::vector<std::filesystem::path> pdfs;
    for (const auto& e : std::filesystem::directory_iterator(folder)) pdfs.push_back(e.path());
    std::sort(pdfs.begin(), pdfs.end());
    ASSERT_EQ(pdfs.size(), 2u);
    for (const auto& p : pdfs) {
        EXPECT_EQ(p.extension(), ".pdf");
        EXPECT_EQ(ktest::read_text(p).rfind("%PDF-", 0), 0u);
        EXPECT_EQ(p.stem().string().size(), 19u) << p;  // 20261222-171500-001
    }
    EXPECT_TRUE(printer::last_job().ok);
    EXPECT_EQ(printer::last_job().where, pdfs[1].string());
}

// File and PDF targets at names with letters beyond ASCII: the host gets the UTF-8 name as meant.
TEST_F(PrinterTest, FileAndPdfTargetsTakeNamesWithUmlauts) {
    std::string why;
    const auto file = dir / "Drücker ß.out";
    ASSERT_TRUE(printer::set_target("file:" + host::utf8(file), why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    send("Seite");
    printer::end_job();
    EXPECT_EQ(ktest::read_text(file), "Seite");

    const auto folder = dir / "Ausdrücke";
    ASSERT_TRUE(printer::set_target("pdf:" + host::utf8(folder), why)) << why;
    EXPECT_EQ(printer::status(), 0x90);
    send("Text\r\n\f");
    printer::end_job();
    ASSERT_TRUE(printer::last_job().ok) << printer::last_job().where;
    const auto pdf = host::fs_path(printer::last_job().where);
    EXPECT_EQ(pdf.parent_path(), folder);
    EXPECT_EQ(ktest::read_text(pdf).rfind("%PDF-", 0), 0u);
}

// A printout of the continuous form's 72 lines (as the lineup form sends for continuous paper)
// comes out on the sheet of the paper setting: A4 unless it is changed.
TEST_F(PrinterTest, PdfTargetPrintsOnTheChosenPaper) {
    if (const std::string why = ktest::tool_missing("pdfinfo", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* paper;  // nullptr: as at the start
        const char* size;   // pdfinfo's page size
    };
    const Case cases[] = {
        {nullptr, "595.276 x 841.89 pts (A4)"},
        {"letter", "612 x 792 pts (letter)"},
        {"form", "612 x 864 pts"},
        {"a4", "595.276 x 841.89 pts (A4)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string why;
        const auto folder = dir / ("DRUCK" + std::to_string(++n));
        ASSERT_TRUE(printer::set_target("pdf:" + folder.string(), why)) << why;
        if (c.paper) printer::set_paper(*vprint::paper_named(c.paper));
        send("\x1B@\x1B" "C\x48Mannschaftsaufstellung\r\n\f");
        printer::end_job();
        ASSERT_TRUE(printer::last_job().ok) << c.size;
        const auto info = ktest::tool_run("pdfinfo", {ktest::tool_arg(host::fs_path(printer::last_job().where))});
        ASSERT_EQ(info.status, 0) << info.err;
        std::string size;
        for (const auto& line : ktest::lines_of(info.out))
            if (line.rfind("Page size:", 0) == 0) size = line.substr(line.find_first_not_of(' ', 10));
        EXPECT_EQ(size, c.size);
    }
}

// A folder that cannot be written makes the printer not ready, so that the program says so;
// a printout that cannot be delivered keeps its bytes as a raw file.
TEST_F(PrinterTest, UnwritableFolderAndRefusedJobKeepTheBytes) {
    std::string why;
    // A file in the folder's place, a name too long for the system, a folder in a missing one.
    ktest::write_file(dir / "DRUCK", "a file, no folder");
    for (const auto& folder : {dir / "DRUCK", dir / std::string(300, 'X'), dir / "FEHLT" / "DRUCK"}) {
        ASSERT_TRUE(printer::set_target("pdf:" + folder.string(), why));
        EXPECT_EQ(printer::status(), 0x08) << folder;
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::is_directory(folder, ec)) << folder;
    }

    // A printing service that refuses every job: its lp ends with an error.
    if (const std::string why = ktest::linux_only("the printing service (CUPS)"); !why.empty()) GTEST_SKIP() << why;
    const auto bin = dir / "bin";
    std::filesystem::create_directory(bin);
    ktest::write_file(bin / "lp", "#!/bin/sh\necho \"lp: The printer or class does not exist.\" >&2\nexit 1\n");
    std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ktest::set_env("PATH", bin.string() + ":" + old_path);
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::create_directory(dir / "work");
    std::filesystem::current_path(dir / "work");
    ASSERT_TRUE(printer::set_target("cups:GIBTSNICHT", why));
    EXPECT_EQ(printer::status(), 0x90);
    send("Brief\r\n\f");
    printer::end_job();
    std::filesystem::current_path(old_cwd);
    ktest::set_env("PATH", old_path);
    const auto r = printer::last_job();
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.where.empty());
    EXPECT_EQ(std::filesystem::path(r.where).extension(), ".pdf");
    EXPECT_EQ(ktest::read_text(dir / "work" / r.where).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(ktest::read_text(dir / "work" / r.raw), "Brief\r\n\f");

    // A folder that is gone when the printout ends: its bytes are kept in the working folder's
    // DRUCK.
    const auto weg = dir / "WEG";
    std::filesystem::create_directory(weg);
    ASSERT_TRUE(printer::set_target("pdf:" + weg.string(), why));
    EXPECT_EQ(printer::status(), 0x90);
    send("Liste\r\n\f");
    std::filesystem::remove(weg);
    ktest::write_file(weg, "a file now");
    std::filesystem::current_path(dir / "work");
    printer::end_job();
    std::filesystem::current_path(old_cwd);
    const auto k = printer::last_job();
    EXPECT_FALSE(k.ok);
    ASSERT_FALSE(k.where.empty());
    EXPECT_EQ(std::filesystem::path(k.where).parent_path(), "DRUCK");
    EXPECT_EQ(ktest::read_text(dir / "work" / k.where), "Liste\r\n\f");
}

}  // namespace
