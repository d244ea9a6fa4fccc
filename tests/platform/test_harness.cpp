// korvant-headless refuses malformed scripts and bad options before the program starts; the
// build machine's tools run from the tests as they would from a shell.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/host.h"

TEST(Harness, MalformedScriptIsRefusedWithItsPosition) {
    ktest::TempDir dir;
    auto r = ktest::run_headless(dir.path(), "abc\n  <Bogus>\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(r.script_path + ":2:3:"), std::string::npos) << r.err;
    EXPECT_TRUE(r.log.empty());  // the program never ran

    auto t = ktest::run_headless_raw({"--dir", dir.str(), "--type", "x<Enter", "--type", "y"});
    EXPECT_EQ(t.status, 2);
    EXPECT_NE(t.err.find("--type:1:2:"), std::string::npos) << t.err;
}

TEST(Harness, BadOptionsAreRefused) {
    ktest::TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--dir"},
        {"--date", "2024-02-30"},
        {"--date", "24-1-1x"},
        {"--time", "25:00"},
        {"--time", "12"},
        {"--printer", "jammed"},
        {"--keys", (dir / "missing.txt").string()},
        {"--dir", (dir / "missing").string()},
    };
    for (const auto& args : cases) {
        auto r = ktest::run_headless_raw(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
}

TEST(Harness, ARunWritesItsEndOutputs) {
    ktest::TempDir dir, out;
    auto printed = out / "printer.out";
    ktest::write_file(printed, std::string_view("old bytes"));
    ktest::RunOptions opt;
    opt.shot = true;
    opt.extra_args = {"--printer-out", printed.string(), "--text8", (out / "screen8.txt").string(),
                      "--date", "2024-02-29", "--time", "23:59:30", "--no-mouse", "--printer", "offline"};
    auto r = ktest::run_headless(dir.path(), "", opt);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.log.empty());
    EXPECT_EQ(r.log.back(), "exit 0");
    EXPECT_EQ(r.screen.size(), 30u);
    EXPECT_EQ(ktest::read_lines(out / "screen8.txt").size(), 60u);
    auto png = ktest::read_bytes(r.shot);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_TRUE(ktest::read_bytes(printed).empty());  // created empty at start
}

// The main screen's title row has its line at its bottom pixel row: the text still reads.
TEST(Harness, TheTitleRowReadsAsText) {
    ktest::TempDir dir;
    auto r = ktest::run_headless(dir.path(), "<Enter>");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screen.size(), 30u);
    EXPECT_EQ(r.screen[0].rfind(" KORVANT (Version 2.1)", 0), 0u) << r.screen[0];
    EXPECT_TRUE(r.screen[0].ends_with(" Hilfe")) << r.screen[0];  // after the F1 button, a drawing
}

// A tool of the build machine gets its arguments as they are, a file's path as it reads it, and
// gives back its exit status, standard output and standard error; a tool that is not there is named.
TEST(Harness, ToolsGetTheirArgumentsAndGiveBackStatusAndOutputs) {
    if (const std::string why = ktest::tool_missing("sh", "dash"); !why.empty()) GTEST_SKIP() << why;
    ktest::TempDir dir;
    const auto file = dir / "Äpfel und Birnen.txt";
    ktest::write_file(file, "Inhalt\n");
    const std::string path = ktest::tool_arg(file);
    const auto r = ktest::tool_run(
        "sh", {"-c", "printf '[%s]' \"$@\"; cat \"$1\"; echo Fehler >&2; exit 3", "sh", path, "a \"b\" c\\", ""});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "[" + path + "][a \"b\" c\\][]Inhalt\n");
    EXPECT_EQ(r.err, "Fehler\n");
    EXPECT_EQ(ktest::tool_missing("korvant-ohne-werkzeug", "keinem"),
              "korvant-ohne-werkzeug (keinem) is not installed");
}
