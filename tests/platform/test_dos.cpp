// DOS services: path rules, error numbers, only regular files as files, text mode, directory search, safe rewrites, injected faults, free space, clock, console input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/hostfs.h"
#include "platform/timer.h"
#include "support/harness.h"
#include "support/host.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Drive C: and D: on two fresh folders; C: holds a few files and a sub-folder.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_all();
        fs::create_directory(c.path() / "Sub");
        ktest::write_file(c / "lower.txt", "lower");
        ktest::write_file(c.path() / "Sub" / "data.txt", "data");
        ktest::write_file(c / "\xC3\xA4rger.txt", "umlaut");  // "ärger.txt" in UTF-8
        dos::set_drive('C', c.str());
        dos::set_drive('D', d.str());
    }
    void TearDown() override { dos::reset_all(); }

    std::string host(const std::string& rel, const ktest::TempDir& root) const { return (root.path() / host::fs_path(rel)).make_preferred().string(); }

    ktest::TempDir c, d;
};

TEST_F(DosTest, PathRules) {
    struct Case {
        const char* dos;
        const char* host;  // relative to C: ("D/" for drive D:), or nullptr when refused
        int error;
        bool dirs_must_exist = true;
    };
    const Case cases[] = {
        {"LOWER.TXT", "lower.txt", 0},
        {"c:\\sub\\DATA.TXT", "Sub/data.txt", 0},
        {"C:/SUB/data.txt", "Sub/data.txt", 0},
        {"\\SUB\\..\\LOWER.TXT", "lower.txt", 0},
        {"SUB\\.\\new.txt", "Sub/NEW.TXT", 0},        // a new name takes the upper case
        {"\x84RGER.TXT", "\xC3\xA4rger.txt", 0},        // CP437 ä matches the UTF-8 host name
        {"NAME.", "NAME", 0},
        {"d:\\x.txt", "D/X.TXT", 0},
        {"E:\\X.TXT", nullptr, dos::e_nopath},          // no such drive
        {"1:X", nullptr, dos::e_nopath},
        {"\\..\\X.TXT", nullptr, dos::e_nopath},        // above the root
        {"NOSUCH\\X.TXT", nullptr, dos::e_nopath},
        {"NOSUCH\\X.TXT", "NOSUCH/X.TXT", 0, false},
        {"LOWER.TXT\\X", nullptr, dos::e_nopath},       // a file is no folder
        {"SUBFOLDER1\\X.TXT", nullptr, dos::e_nopath},  // directory name longer than 8
        {"LONGNAMEX.TXT", nullptr, dos::e_nofile},
        {"A.TOOL", nullptr, dos::e_nofile},
        {"A B.TXT", nullptr, dos::e_nofile},
        {"A.B.C", nullptr, dos::e_nofile},
        {"A*.TXT", nullptr, dos::e_nofile},
        {".TXT", nullptr, dos::e_nofile},
    };
    for (const auto& k : cases) {
        std::string got;
        dos::set_last_error(0);
        bool ok = dos::host_path(k.dos, got, k.dirs_must_exist);
        if (!k.host) {
            EXPECT_FALSE(ok) << k.dos << " -> " << got;
            EXPECT_EQ(dos::last_error(), k.error) << k.dos;
            continue;
        }
        std::string rel = k.host;
        std::string want = rel.rfind("D/", 0) == 0 ? host(rel.substr(2), d) : host(rel, c);
        EXPECT_TRUE(ok) << k.dos << " error " << dos::last_error();
        EXPECT_EQ(got, want) << k.dos;
    }
}

TEST_F(DosTest, CurrentDriveAndDirectory) {
    std::string dir = "x";
    EXPECT_EQ(dos::getdisk(), 2);
    ASSERT_TRUE(dos::getcurdir(0, dir));
    EXPECT_EQ(dir, "");

    ASSERT_TRUE(dos::chdir("sub"));
    ASSERT_TRUE(dos::getcurdir(3, dir));
    EXPECT_EQ(dir, "SUB");
    dos::File f;
    EXPECT_TRUE(f.open("DATA.TXT", dos::o_rdonly));  // relative to the current directory
    f.close();

    fs::create_directory(d.path() / "inner");
    EXPECT_TRUE(dos::chdir("D:INNER"));  // another drive's directory; the current drive stays
    EXPECT_EQ(dos::getdisk(), 2);
    ASSERT_TRUE(dos::getcurdir(4, dir));
    EXPECT_EQ(dir, "INNER");

    EXPECT_FALSE(dos::chdir("\\LOWER.TXT"));
    EXPECT_EQ(dos::last_error(), dos::e_nopath);
    EXPECT_FALSE(dos::chdir("\\NOSUCH"));
    EXPECT_TRUE(dos::chdir(".."));
    ASSERT_TRUE(dos::getcurdir(0, dir));
    EXPECT_EQ(dir, "");

    dos::setdisk(4);  // E: does not exist
    EXPECT_EQ(dos::getdisk(), 2);
    EXPECT_FALSE(dos::getcurdir(5, dir));
    dos::setdisk(3);
    EXPECT_EQ(dos::getdisk(), 3);
    EXPECT_TRUE(f.create("NEW.DAT"));  // on D:, in its current directory
    f.close();
    EXPECT_TRUE(fs::exists(d.path() / "inner" / "NEW.DAT"));
}

TEST_F(DosTest, FailedCallsGiveDosErrorNumbers) {
    ktest::write_file(c / "ro.txt", "read only");
    fs::permissions(c / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ktest::write_file(c / "other.txt", "x");
    dos::set_drive('A', (d.path() / "no-disk").string());  // an empty floppy drive
    struct Case {
        const char* what;
        std::function<int()> call;
        int error;
    };
    const Case cases[] = {
        {"open missing file", [] { return dos::open("MISSING.TXT", dos::o_rdonly); }, dos::e_nofile},
        {"open in missing dir", [] { return dos::open("NODIR\\A.TXT", dos::o_rdonly); }, dos::e_nopath},
        {"open bad access mode", [] { return dos::open("LOWER.TXT", 3); }, dos::e_invacc},
        {"open a directory", [] { return dos::open("SUB", dos::o_rdonly); }, dos::e_access},
        {"open read-only file to write", [] { return dos::open("RO.TXT", dos::o_rdwr); }, dos::e_access},
        {"create in missing dir", [] { return dos::creat("NODIR\\A.TXT", 0); }, dos::e_nopath},
        {"create over a directory", [] { return dos::creat("SUB", 0); }, dos::e_access},
        {"create over a read-only file", [] { return dos::creat("RO.TXT", 0); }, dos::e_access},
        {"create on a missing drive", [] { return dos::creat("Q:\\A.TXT", 0); }, dos::e_nopath},
        {"delete missing file", [] { return dos::unlink("MISSING.TXT"); }, dos::e_nofile},
        {"delete read-only file", [] { return dos::unlink("RO.TXT"); }, dos::e_access},
        {"delete a directory", [] { return dos::unlink("SUB"); }, dos::e_access},
        {"rename missing file", [] { return dos::rename("MISSING.TXT", "NEW.TXT"); }, dos::e_nofile},
        {"rename onto existing file", [] { return dos::rename("LOWER.TXT", "OTHER.TXT"); }, dos::e_access},
        {"rename across drives", [] { return dos::rename("LOWER.TXT", "D:\\LOWER.TXT"); }, dos::e_other},
        {"open on a drive whose folder is missing", [] { return dos::open("A:\\X.TXT", dos::o_rdonly); }, dos::e_nofile},
        {"read a handle never opened", [] { return dos::read(7, nullptr, 0); }, dos::e_other},
    };
    for (const auto& k : cases) {
        dos::set_last_error(0);
        EXPECT_EQ(k.call(), -1) << k.what;
        EXPECT_EQ(dos::last_error(), k.error) << k.what;
    }
    EXPECT_EQ(ktest::read_text(c / "lower.txt"), "lower");
    EXPECT_EQ(ktest::read_text(c / "ro.txt"), "read only");

    // Permissions do not bind root: run as root, this part goes to the user nobody.
    fs::create_directory(c.path() / "locked");
    std::string why;
    ktest::as_unprivileged(c.path(), [&] {
        if (why = ktest::forbid_writing_in(c.path() / "locked"); !why.empty()) return;
        EXPECT_EQ(dos::creat("LOCKED\\A.TXT", 0), -1);
        EXPECT_EQ(dos::last_error(), dos::e_access);
        ktest::allow_writing_in(c.path() / "locked");
    });
    if (!why.empty()) GTEST_SKIP() << "a folder without the right to write in it: " << why;
}

// Opens a pipe's other end after a while, so that a call blocked on the pipe comes back
// and the test can report it instead of hanging.
class PipeRescue {
public:
    explicit PipeRescue(std::string path)
        : t_([this, p = std::move(path)] {
              for (int i = 0; i < 300 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (done_) return;
              rescued = true;
              ktest::hold_open(p, 100);
          }) {}
    ~PipeRescue() {
        done_ = true;
        t_.join();
    }
    std::atomic<bool> rescued{false};

private:
    std::atomic<bool> done_{false};
    std::thread t_;
};

TEST_F(DosTest, OnlyRegularFilesAreOpened) {
    // Windows takes device names for its devices in every folder, with any extension: a call on
    // such a name neither opens nor replaces the device and makes no file; it is refused.
    const std::vector<std::string> devices = ktest::device_names();
    for (const std::string& device : devices) {
        for (const std::string& name : {device, device + ".STL"}) {
            const char* n = name.c_str();
            struct Case {
                const char* what;
                std::function<bool()> call;  // true when the call was refused
            };
            const Case cases[] = {
                {"open to read", [&] { return dos::open(n, dos::o_rdonly) < 0; }},
                {"open to write", [&] { return dos::open(n, dos::o_wronly) < 0; }},
                {"create", [&] { return dos::creat(n, 0) < 0; }},
                {"rewrite", [&] { dos::SafeWrite w; return !w.begin(n); }},
                {"lock", [&] { return !dos::lock_file(n); }},
                {"delete", [&] { return dos::unlink(n) < 0; }},
                {"rename", [&] { return dos::rename(n, "Y.STL") < 0; }},
                {"rename a file to it", [&] { return dos::rename("LOWER.TXT", n) < 0; }},
            };
            for (const auto& k : cases) {
                dos::set_last_error(0);
                EXPECT_TRUE(k.call()) << name << ": " << k.what;
                EXPECT_EQ(dos::last_error(), dos::e_access) << name << ": " << k.what;
            }
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(c.path()), {}), 3);  // nothing made
    EXPECT_EQ(ktest::read_text(c / "lower.txt"), "lower");
    if (!devices.empty()) return;  // and no named pipes in its folders

    ASSERT_TRUE(ktest::make_fifo(c / "EICHEN.ADR"));
    ASSERT_TRUE(ktest::make_fifo(c / "X.STL"));
    fs::create_symlink("/dev/null", c / "NULL.DAT");
    ktest::TempDir data;
    ktest::write_file(data / "WINDAT.WD1", "shipped");
    ASSERT_TRUE(ktest::make_fifo(c / "WINDAT.WD1"));
    dos::set_data_dir(data.str());
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call was refused
    };
    const Case cases[] = {
        {"open a pipe to read", [] { return dos::open("EICHEN.ADR", dos::o_rdonly) < 0; }},
        {"open a pipe to write", [] { return dos::open("X.STL", dos::o_wronly) < 0; }},
        {"create over a pipe", [] { return dos::creat("X.STL", 0) < 0; }},
        {"open a device", [] { return dos::open("NULL.DAT", dos::o_rdwr) < 0; }},
        {"create over a device", [] { return dos::creat("NULL.DAT", 0) < 0; }},
        {"rewrite a pipe", [] { dos::SafeWrite w; return !w.begin("EICHEN.ADR"); }},
        {"delete a pipe", [] { return dos::unlink("X.STL") < 0; }},
        {"rename a pipe", [] { return dos::rename("X.STL", "Y.STL") < 0; }},
    };
    for (const auto& k : cases) {
        PipeRescue rescue_adr((c / "EICHEN.ADR").string()), rescue_stl((c / "X.STL").string());
        dos::set_last_error(0);
        EXPECT_TRUE(k.call()) << k.what;
        EXPECT_EQ(dos::last_error(), dos::e_access) << k.what;
        EXPECT_FALSE(rescue_adr.rescued || rescue_stl.rescued) << k.what << " waited on the pipe";
    }
    // A data file that is a pipe in the working directory is passed over for the shipped one.
    PipeRescue rescue((c / "WINDAT.WD1").string());
    int h = dos::open_data("WINDAT.WD1");
    ASSERT_GE(h, 0);
    std::array<char, 16> buf{};
    EXPECT_EQ(dos::read(h, buf.data(), buf.size()), 7);
    EXPECT_STREQ(buf.data(), "shipped");
    dos::close(h);
    EXPECT_FALSE(rescue.rescued);
    // The pipes and the device stay what they were.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(c / "X.STL")));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(c / "EICHEN.ADR")));
}

TEST_F(DosTest, HandleTableRunsOut) {
    std::vector<int> hs;
    for (;;) {
        int h = dos::open("LOWER.TXT", dos::o_rdonly);
        if (h < 0) break;
        hs.push_back(h);
        ASSERT_LT(hs.size(), 100u);
    }
    EXPECT_EQ(hs.size(), 20u);
    EXPECT_EQ(dos::last_error(), dos::e_mfile);
    EXPECT_EQ(dos::creat("LOWER.TXT", 0), -1);
    EXPECT_EQ(dos::last_error(), dos::e_mfile);
    EXPECT_EQ(ktest::read_text(c / "lower.txt"), "lower");  // refused before truncating
    EXPECT_EQ(std::set<int>(hs.begin(), hs.end()).size(), hs.size());
    EXPECT_EQ(dos::close(hs.back()), 0);
    EXPECT_EQ(dos::close(hs.back()), -1);  // closed twice
    EXPECT_GE(dos::open("LOWER.TXT", dos::o_rdonly), 0);
    for (int h : hs) dos::close(h);
}

TEST_F(DosTest, BinaryAndTextMode) {
    const std::string raw = std::string("a\r\nb\rc\r\n") + "\x1A" + "after";
    {
        dos::File f;
        ASSERT_TRUE(f.create("T.TXT"));
        EXPECT_TRUE(f.write_all(raw.data(), static_cast<unsigned>(raw.size())));
        EXPECT_EQ(dos::filelength(f.handle()), static_cast<long>(raw.size()));
        EXPECT_EQ(f.seek(-5, dos::seek_end), static_cast<long>(raw.size()) - 5);
        char tail[8] = {};
        EXPECT_EQ(f.read(tail, sizeof tail), 5);
        EXPECT_EQ(std::string(tail, 5), "after");
    }
    // Text reads in every piece size: CR bytes are dropped, Ctrl-Z ends.
    for (unsigned piece = 1; piece <= 12; ++piece) {
        dos::File f;
        ASSERT_TRUE(f.open("T.TXT", dos::o_rdonly | dos::o_text));
        std::string got;
        std::array<char, 16> buf{};
        for (int r; (r = f.read(buf.data(), piece)) > 0;) got.append(buf.data(), static_cast<size_t>(r));
        EXPECT_EQ(got, "a\nbc\n") << "piece " << piece;
        EXPECT_EQ(f.read(buf.data(), piece), 0);
    }
    {
        dos::File f;
        ASSERT_TRUE(f.open("T.TXT", dos::o_wronly | dos::o_text));
        EXPECT_EQ(f.write("x\ny\n", 4), 4);
    }
    EXPECT_EQ(ktest::read_text(c / "T.TXT"), "x\r\ny\r\n" + raw.substr(6));  // overwritten in place
    {
        dos::File f;
        ASSERT_TRUE(f.open("T.TXT", dos::o_wronly | dos::o_text | dos::o_trunc));
        EXPECT_EQ(f.write("z\n", 2), 2);
    }
    EXPECT_EQ(ktest::read_text(c / "T.TXT"), "z\r\n");
    {
        dos::File f;
        ASSERT_TRUE(f.create("U.TXT", dos::fa_normal | dos::o_text));
        EXPECT_EQ(f.write("1\n2", 3), 3);
    }
    EXPECT_EQ(ktest::read_text(c / "U.TXT"), "1\r\n2");
}

std::vector<std::string> search(const char* pattern) {
    std::vector<std::string> names;
    for (int r = dos::find_first(pattern, 0); r == 0; r = dos::find_next())
        names.emplace_back(reinterpret_cast<const char*>(dos::dta().data() + 30));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosTest, DirectorySearch) {
    for (const char* n : {"a.txt", "B.TXT", "longfilename.txt", "c.dat", "noext", ".hidden.txt",
                          "\xE2\x82\xACuro.txt" /* € is not in CP437 */, "\xC3\xBC.txt" /* ü */})
        ktest::write_file(c / n, "12345");
    fs::create_directory(c.path() / "dir.txt");
    ktest::write_file(c.path() / "Sub" / "e.txt", "");

    using V = std::vector<std::string>;
    EXPECT_EQ(search("*.TXT"), (V{"A.TXT", "B.TXT", "LOWER.TXT", "\x8ERGER.TXT", "\x9A.TXT"}));
    EXPECT_EQ(search("*.*"), (V{"A.TXT", "B.TXT", "C.DAT", "LOWER.TXT", "NOEXT", "\x8ERGER.TXT", "\x9A.TXT"}));
    EXPECT_EQ(search("*"), (V{"NOEXT"}));
    EXPECT_EQ(search("?.TXT"), (V{"A.TXT", "B.TXT", "\x9A.TXT"}));
    EXPECT_EQ(search("a?.t*"), (V{"A.TXT"}));  // '?' also matches the end of a name
    EXPECT_EQ(search("L*X.TXT"), (V{"LOWER.TXT"}));  // what follows '*' is ignored
    EXPECT_EQ(search("C:\\SUB\\*.*"), (V{"DATA.TXT", "E.TXT"}));
    EXPECT_EQ(search("B.TXT"), (V{"B.TXT"}));
    EXPECT_TRUE(search("*.XYZ").empty());
    EXPECT_NE(dos::find_first("NOSUCH\\*.*", 0), 0);
    EXPECT_EQ(dos::last_error(), dos::e_nopath);
    EXPECT_NE(dos::find_next(), 0);

    ASSERT_EQ(dos::find_first("C.DAT", 0), 0);
    const auto& dta = dos::dta();
    EXPECT_EQ(dta[26] | dta[27] << 8, 5);  // the size
    EXPECT_EQ(dta[42], 0);
}

TEST_F(DosTest, SplitAndMerge) {
    struct Case {
        const char* path;
        const char *drive, *dir, *name, *ext;
        int flags;
    };
    using namespace dos;
    const Case cases[] = {
        {"C:\\KORV\\SAISON.STL", "C:", "\\KORV\\", "SAISON", ".STL", f_drive | f_directory | f_filename | f_extension},
        {"SAISON", "", "", "SAISON", "", f_filename},
        {"A:*.AUF", "A:", "", "*", ".AUF", f_drive | f_filename | f_extension | f_wildcards},
        {"\\DIR.X\\FILE", "", "\\DIR.X\\", "FILE", "", f_directory | f_filename},
        {"..", "", "..", "", "", f_directory},
        {"  VERYLONGNAME.EXTRA", "", "", "VERYLONG", ".EXT", f_filename | f_extension},
        {"NAME.", "", "", "NAME", ".", f_filename | f_extension},
        {"", "", "", "", "", 0},
    };
    for (const auto& k : cases) {
        std::string dr, di, na, ex;
        EXPECT_EQ(fnsplit(k.path, dr, di, na, ex), k.flags) << k.path;
        EXPECT_EQ(dr, k.drive) << k.path;
        EXPECT_EQ(di, k.dir) << k.path;
        EXPECT_EQ(na, k.name) << k.path;
        EXPECT_EQ(ex, k.ext) << k.path;
    }
    EXPECT_EQ(fnmerge("C:", "\\KORV\\", "SAISON", ".STL"), "C:\\KORV\\SAISON.STL");
    EXPECT_EQ(fnmerge("C", "\\KORV", "SAISON", "STL"), "C:\\KORV\\SAISON.STL");
    EXPECT_EQ(fnmerge("", "", "SAISON", ""), "SAISON");
}

TEST_F(DosTest, SafeWriteReplacesOnlyOnCommit) {
    ktest::write_file(c / "season.stl", "old");
    auto files = [&] {
        std::set<std::string> s;
        for (auto& e : fs::directory_iterator(c.path()))
            if (e.path().filename() != "SICHER") s.insert(e.path().filename().string());  // the backups
        return s;
    };
    const auto before = files();
    {
        dos::SafeWrite w;
        ASSERT_TRUE(w.begin("SEASON.STL"));
        EXPECT_TRUE(w.write_all("new!", 4));
        EXPECT_EQ(ktest::read_text(c / "season.stl"), "old");  // nothing changes before commit
    }  // dropped without commit
    EXPECT_EQ(ktest::read_text(c / "season.stl"), "old");
    EXPECT_EQ(files(), before);

    {
        dos::SafeWrite w;
        ASSERT_TRUE(w.begin("SEASON.STL"));
        EXPECT_TRUE(w.write_all("new!", 4));
        EXPECT_TRUE(w.commit());
    }
    EXPECT_EQ(ktest::read_text(c / "season.stl"), "new!");
    EXPECT_EQ(files(), before);

    // The disk fills up in the middle: the old file stays, the error is "insufficient space".
    dos::simulate_free(2, 10);
    {
        dos::SafeWrite w;
        ASSERT_TRUE(w.begin("SEASON.STL"));
        EXPECT_TRUE(w.write_all("0123456789", 8));
        EXPECT_FALSE(w.write_all("0123456789", 8));
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(dos::last_error(), dos::e_nospace);
    }
    EXPECT_EQ(ktest::read_text(c / "season.stl"), "new!");
    EXPECT_EQ(files(), before);

    dos::SafeWrite w;
    EXPECT_FALSE(w.begin("NODIR\\SEASON.STL"));
    EXPECT_EQ(dos::last_error(), dos::e_nopath);
}

// A season kept in another folder (shared or synced) and linked into drive C:: the save goes
// through the link to that file, and the link stays.
TEST_F(DosTest, SafeWriteSavesThroughASymbolicLink) {
    ktest::TempDir shared;
    fs::create_directory(shared.path() / "sub");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link (in C:) and where it leads
        std::string file;                                        // the file that gets the bytes
    };
    const std::string far = (shared.path() / "Saison.stl").string();
    const Case cases[] = {
        {"absolute link to another folder", {{"SEASON.STL", far}}, far},
        {"relative link in the same folder", {{"SEASON.STL", "season-data.bin"}}, (c / "season-data.bin").string()},
        {"relative link into a sub-folder", {{"SEASON.STL", "Sub/real.stl"}}, (c.path() / "Sub" / "real.stl").string()},
        {"a chain of links", {{"SEASON.STL", "hop.lnk"}, {"hop.lnk", far}}, far},
    };
    auto temps_in = [](const fs::path& dir) {
        int n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir))
            n += e.path().filename().string().rfind(".korvant-", 0) == 0;
        return n;
    };
    // Link texts and permission bits are read where the host has them.
    const bool posix = ktest::linux_only("link texts and permission bits").empty();
    for (const auto& k : cases) {
        for (const auto& [link, to] : k.links) ktest::remove_link(c / link);
        ktest::write_file(k.file, "old");
        if (posix) fs::permissions(k.file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // The last first, so that each leads to something (Wine sees no link that leads nowhere).
        for (auto l = k.links.rbegin(); l != k.links.rend(); ++l)
            if (const std::string why = ktest::make_symlink(l->second, c / l->first); !why.empty()) GTEST_SKIP() << why;

        dos::SafeWrite w;
        ASSERT_TRUE(w.begin("SEASON.STL")) << k.what;
        ASSERT_TRUE(w.write_all("new!", 4)) << k.what;
        ASSERT_TRUE(w.commit()) << k.what;
        for (const auto& [link, to] : k.links) {
            EXPECT_TRUE(ktest::is_symlink(c / link)) << k.what << ": " << link;
            if (posix) {
                EXPECT_EQ(fs::read_symlink(c / link).string(), to) << k.what;
            }
            hostfs::Info led_to, now;
            EXPECT_TRUE(hostfs::info((c / link).string(), led_to) && hostfs::info(k.file, now) &&
                        hostfs::same_file(led_to, now))
                << k.what << ": " << link << " leads elsewhere";
        }
        EXPECT_EQ(ktest::read_text(k.file), "new!") << k.what;
        if (posix) {
            EXPECT_EQ(fs::status(k.file).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
                << k.what;
        }
        EXPECT_EQ(temps_in(c.path()) + temps_in(shared.path()), 0) << k.what;

        // A save stopped after it made its temporary file: the clean-up finds it beside the file
        // (Windows keeps the name of a file still open until it is closed).
        {
            dos::SafeWrite stopped;
            ASSERT_TRUE(stopped.begin("SEASON.STL"));
            for (auto& e : fs::directory_iterator(fs::path(k.file).parent_path()))
                if (e.path().filename().string().rfind(".korvant-", 0) == 0)
                    ktest::write_file(e.path().parent_path() / ".korvant-OLD123", "left over");
            EXPECT_EQ(dos::remove_stale_temps("SEASON.STL"), 2) << k.what;
        }
        EXPECT_EQ(temps_in(c.path()) + temps_in(shared.path()), 0) << k.what;
    }

    // A link that leads nowhere is not replaced by a file: where the folder lists it (Wine
    // shows no such link at all, so nothing of it reaches the program there).
    ktest::remove_link(c / "hop.lnk");
    const auto names = [&] {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(c.path())) v.push_back(e.path().filename().string());
        return v;
    }();
    if (std::find(names.begin(), names.end(), "SEASON.STL") == names.end()) return;
    dos::SafeWrite w;
    EXPECT_FALSE(w.begin("SEASON.STL"));
    EXPECT_EQ(dos::last_error(), dos::e_nofile);
    EXPECT_FALSE(fs::exists(c / "SEASON.STL"));  // no file in the link's place
    if (posix) {
        EXPECT_TRUE(fs::is_symlink(c / "SEASON.STL"));
    }
}

// Deleting a linked file takes the link, never the file it leads to; where the link cannot go
// alone (Wine would delete the file), the delete is refused.
TEST_F(DosTest, DeletingALinkLeavesTheFileItLeadsTo) {
    ktest::TempDir shared;
    ktest::write_file(shared / "Saison.stl", "kept");
    if (const std::string why = ktest::make_symlink(shared / "Saison.stl", c / "SEASON.STL"); !why.empty())
        GTEST_SKIP() << why;
    dos::set_last_error(0);
    if (dos::unlink("SEASON.STL") == 0) {
        EXPECT_FALSE(fs::exists(c / "SEASON.STL"));
    } else {
        EXPECT_EQ(dos::last_error(), dos::e_access);
        EXPECT_TRUE(ktest::is_symlink(c / "SEASON.STL"));
    }
    EXPECT_EQ(ktest::read_text(shared / "Saison.stl"), "kept");
}

// Writes "new" over A.DAT through a SafeWrite and appends to B.DAT: the fault points in order
// are create, write, close, rename (the SafeWrite), write, close (the append).
bool save_both() {
    dos::SafeWrite w;
    bool ok = w.begin("A.DAT") && w.write_all("new", 3) && w.commit();
    dos::File f;
    ok = f.open("B.DAT", dos::o_wronly) && f.seek(0, dos::seek_end) >= 0 && f.write_all("++", 2) && ok;
    return f.close() == 0 && ok;
}

TEST_F(DosTest, InjectedFaults) {
    auto fresh = [&] {
        ktest::write_file(c / "A.DAT", "old");
        ktest::write_file(c / "B.DAT", "b");
    };
    fresh();
    dos::inject_fault(0);
    ASSERT_TRUE(save_both());
    EXPECT_EQ(dos::fault_points(), 6);
    EXPECT_EQ(ktest::read_text(c / "A.DAT"), "new");
    EXPECT_EQ(ktest::read_text(c / "B.DAT"), "b++");

    struct Case {
        int nth;
        unsigned ops;
        int error;
        const char *a, *b;  // the files after the failed save
    };
    const Case cases[] = {
        {1, dos::fault_any, dos::e_access, "old", "b++"},   // the temporary file is not created
        {2, dos::fault_any, dos::e_nospace, "old", "b++"},  // the write to the temporary file
        {3, dos::fault_any, dos::e_other, "old", "b++"},    // its close
        {4, dos::fault_any, dos::e_access, "old", "b++"},   // the rename over A.DAT
        {5, dos::fault_any, dos::e_nospace, "new", "b+"},   // the append: half of it went out
        {6, dos::fault_any, dos::e_other, "new", "b++"},    // the close after the append
        {2, dos::fault_write, dos::e_nospace, "new", "b+"},  // the second write
        {1, dos::fault_rename, dos::e_access, "old", "b++"},
        {2, dos::fault_close, dos::e_other, "new", "b++"},
    };
    for (const auto& k : cases) {
        fresh();
        dos::inject_fault(k.nth, dos::FaultAction::fail, k.ops);
        dos::set_last_error(0);
        EXPECT_FALSE(save_both()) << k.nth << " of " << k.ops;
        EXPECT_EQ(dos::last_error(), k.error) << k.nth << " of " << k.ops;
        EXPECT_EQ(ktest::read_text(c / "A.DAT"), k.a) << k.nth << " of " << k.ops;
        EXPECT_EQ(ktest::read_text(c / "B.DAT"), k.b) << k.nth << " of " << k.ops;
        EXPECT_EQ(std::distance(fs::directory_iterator(c.path()), fs::directory_iterator{}), 5)
            << "stray file after fault " << k.nth << " of " << k.ops;
    }
    // A failed close leaves no handle behind.
    for (int i = 0; i < 25; ++i) {
        dos::inject_fault(1, dos::FaultAction::fail, dos::fault_close);
        int h = dos::open("LOWER.TXT", dos::o_rdonly);
        ASSERT_GE(h, 0) << i;
        EXPECT_EQ(dos::close(h), -1);
    }

    // A stop ends the process before the call, as a kill would.
    for (int nth : {1, 4, 5}) {
        fresh();
        const int status = ktest::run_in_child([&] {
            dos::inject_fault(nth, dos::FaultAction::stop);
            save_both();
        });
        EXPECT_EQ(status, dos::fault_stop_status) << nth;
        EXPECT_EQ(ktest::read_text(c / "A.DAT"), nth <= 4 ? "old" : "new") << nth;
        EXPECT_EQ(ktest::read_text(c / "B.DAT"), "b") << nth;
    }
}

TEST_F(DosTest, FreeSpace) {
    dos::DiskFree f;
    ASSERT_TRUE(dos::getdfree(0, f));
    long long bytes = 1LL * f.avail_clusters * f.sectors_per_cluster * f.bytes_per_sector;
    EXPECT_LE(bytes, 0x7FFFFFFFLL);  // fits the program's 32-bit figure
    EXPECT_LE(f.avail_clusters, f.total_clusters);
    EXPECT_FALSE(dos::getdfree(5, f));  // E:
    EXPECT_EQ(dos::last_error(), dos::e_nopath);

    // What a host file system's figures show: every byte below the cap counts.
    struct Figure {
        unsigned long long host_free, host_total;
        long long shown;
    };
    constexpr long long kCap = 65535LL * 32768;  // the most DOS showed
    const Figure figures[] = {
        {0, 1 << 20, 0},
        {76, 1 << 20, 76},
        {16384, 1 << 20, 16384},          // less than a 32 KB cluster
        {32768 + 4096, 1 << 20, 36864},   // a cluster and a bit
        {kCap - 1, 1ULL << 40, kCap - 1},
        {3ULL << 30, 1ULL << 40, kCap},   // 3 GB free
        {~0ULL, ~0ULL, kCap},
    };
    for (const auto& k : figures) {
        const dos::DiskFree shown = dos::dfree_figures(k.host_free, k.host_total);
        EXPECT_EQ(1LL * shown.avail_clusters * shown.sectors_per_cluster * shown.bytes_per_sector, k.shown)
            << k.host_free;
        EXPECT_LE(shown.avail_clusters, shown.total_clusters) << k.host_free;
    }

    dos::simulate_free(3, 547);  // D:
    ASSERT_TRUE(dos::getdfree(4, f));
    EXPECT_EQ(1LL * f.avail_clusters * f.sectors_per_cluster * f.bytes_per_sector, 547);
    // Writes on that drive stop at the simulated figure.
    dos::File file;
    ASSERT_TRUE(file.create("D:\\BIG.DAT"));
    std::string block(600, 'x');
    EXPECT_EQ(file.write(block.data(), 600), 547);
    EXPECT_EQ(dos::last_error(), dos::e_nospace);
}

// Seconds since the epoch of a local date and time, for the clock base.
long long epoch(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return host::utc_seconds(t);
}

TEST_F(DosTest, ClockRunsOnPlatformTimeWithAnOffset) {
    dos::set_clock_base(epoch(2024, 2, 28, 23, 59, 30));
    int wd, y, mo, d, h, mi, s, hs;
    dos::get_date(wd, y, mo, d);
    EXPECT_EQ((std::array{wd, y, mo, d}), (std::array{3, 2024, 2, 28}));  // a Wednesday

    timer::advance_to(timer::now_ms() + 45'250);
    dos::get_date(wd, y, mo, d);
    dos::get_time(h, mi, s, hs);
    EXPECT_EQ((std::array{wd, y, mo, d}), (std::array{4, 2024, 2, 29}));
    EXPECT_EQ((std::array{h, mi, s, hs}), (std::array{0, 0, 15, 25}));

    // Setting the time as the program does (seconds 1) keeps the date.
    EXPECT_TRUE(dos::set_time(18, 30, 1, 0));
    dos::get_time(h, mi, s, hs);
    dos::get_date(wd, y, mo, d);
    EXPECT_EQ((std::array{h, mi, s, hs}), (std::array{18, 30, 1, 0}));
    EXPECT_EQ(d, 29);
    // Setting the date keeps the time, and the clock runs on from there.
    EXPECT_TRUE(dos::set_date(1999, 12, 31));
    timer::advance_to(timer::now_ms() + 6 * 3600'000LL);
    dos::get_date(wd, y, mo, d);
    dos::get_time(h, mi, s, hs);
    EXPECT_EQ((std::array{wd, y, mo, d}), (std::array{6, 2000, 1, 1}));
    EXPECT_EQ((std::array{h, mi, s}), (std::array{0, 30, 1}));

    for (auto [yy, mm, dd] : {std::array{2023, 2, 29}, {2024, 13, 1}, {1979, 12, 31}, {2024, 4, 31}, {2024, 1, 0}})
        EXPECT_FALSE(dos::set_date(yy, mm, dd)) << yy << '-' << mm << '-' << dd;
    EXPECT_FALSE(dos::set_time(24, 0, 0, 0));
    EXPECT_FALSE(dos::set_time(12, 60, 0, 0));
    EXPECT_FALSE(dos::set_time(12, 0, 0, 100));
    dos::get_date(wd, y, mo, d);
    EXPECT_EQ(y, 2000);  // refused settings change nothing
}

// A backend whose wait for a key types the next one of a list.
class Typist : public plat::Backend {
public:
    explicit Typist(std::vector<uint16_t> keys) : keys_(std::move(keys)) {}
    void wait_key() override {
        ++waits;
        if (next_ < keys_.size()) bios::kbd_put(keys_[next_++]);
    }
    void wait_ms(int) override {}
    void bell() override {}
    void on_exit(int) override {}
    int waits = 0;

private:
    std::vector<uint16_t> keys_;
    size_t next_ = 0;
};

TEST_F(DosTest, ConsoleInputSplitsExtendedKeys) {
    bios::kbd_clear();
    Typist typist({0x3B00 /* F1 */, 0x1C0D /* Enter with its scan code */, 0x0084 /* ä */});
    plat::set_backend(&typist);
    bios::kbd_put(0x0061);  // 'a' already waiting
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(typist.waits, 0);
    EXPECT_FALSE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_TRUE(dos::kbhit());  // the second half of F1 waits
    EXPECT_EQ(dos::getch(), 59);
    EXPECT_EQ(dos::getch(), 13);
    EXPECT_EQ(dos::getch(), 0x84);
    EXPECT_EQ(typist.waits, 3);
    plat::set_backend(nullptr);
}

TEST_F(DosTest, DataFilesComeFromTheWorkingDirectoryFirst) {
    ktest::TempDir data;
    ktest::write_file(data / "WINDAT.WD1", "shipped");
    ktest::write_file(data / "icon1", "icons");
    ktest::write_file(c / "windat.wd1", "own");
    dos::set_data_dir(data.str());
    auto content = [](const char* name) {
        int h = dos::open_data(name);
        if (h < 0) return std::string("<missing>");
        std::array<char, 32> buf{};
        int n = dos::read(h, buf.data(), buf.size());
        dos::close(h);
        return std::string(buf.data(), static_cast<size_t>(std::max(n, 0)));
    };
    EXPECT_EQ(content("WINDAT.WD1"), "own");
    EXPECT_EQ(content("ICON1"), "icons");
    EXPECT_EQ(content("NONE.DAT"), "<missing>");
    EXPECT_EQ(dos::last_error(), dos::e_nofile);
}

}  // namespace
