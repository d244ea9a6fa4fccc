// A printing service of the tests' own on Linux: cupsd on a socket in a temporary folder, with a queue that writes PDF files.
#include "support/printing_service.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ktest {

namespace fs = std::filesystem;

// Runs a private cupsd whose configuration, spool, logs and socket lie in the test's temporary
// folder. start checks what is needed, writes the configuration, forks the server, points
// CUPS_SERVER at its socket and adds the queue, so that print commands started later from this
// process reach this server. The destructor ends the server and waits for it, also when start
// failed after the fork. The TempDir is held by reference and must outlive this object.
PrintingService::~PrintingService() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    if (had_server_) ::setenv("CUPS_SERVER", old_server_.c_str(), 1);
    else ::unsetenv("CUPS_SERVER");
}

std::string PrintingService::start(const std::string& queue) {
    if (::geteuid() != 0) return "the printing service's cups-pdf backend runs only for root";
    for (const char* f : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
        if (!fs::exists(f)) return std::string(f) + " is not installed (cups, printer-driver-cups-pdf)";
    if (std::system("command -v lp > /dev/null 2>&1") != 0) return "lp (cups-client) is not installed";
    const fs::path root = dir_ / "cups";
    // The empty name makes the root folder itself.
    for (const char* sub : {"", "spool", "cache", "state", "tmp", "log"}) fs::create_directories(root / sub);
    fs::permissions(root, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    // Parts of the printing system run as other users, who must be able to pass through the
    // temporary folder; only the owner may write to it.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // Mode 1777, as for /tmp: every user can create files, but the sticky bit keeps users from
    // deleting each other's.
    fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit);
    const std::string sock = (root / "cups.sock").string();
    // The only Listen line names a Unix socket, so the server opens no network port that could
    // clash with another one.
    ktest::write_file(root / "cupsd.conf", "Listen " + sock + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    std::string files = "ServerRoot " + root.string() + "\nPrintcap " + (root / "printcap").string() + "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    for (const auto& [key, sub] : {std::pair{"RequestRoot", "spool"}, {"CacheDir", "cache"}, {"StateDir", "state"},
                                   {"TempDir", "tmp"}, {"ErrorLog", "log/error_log"}, {"AccessLog", "log/access_log"},
                                   {"PageLog", "log/page_log"}})
        files += std::string(key) + " " + (root / sub).string() + "\n";
    ktest::write_file(root / "cups-files.conf", files);
    const std::string conf = (root / "cupsd.conf").string(), fconf = (root / "cups-files.conf").string();
    pid_ = ::fork();
    // -f keeps cupsd in the foreground, so pid_ stays the server's own process, which the
    // destructor can signal and reap. Status 127 marks a failed exec.
    if (pid_ == 0) {
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", fconf.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) return "fork failed";
    const char* old = std::getenv("CUPS_SERVER");
    had_server_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (old) old_server_ = old;
    ::setenv("CUPS_SERVER", sock.c_str(), 1);
    // The socket appearing is the sign that the server is up; 50 rounds of 100 ms give it about 5
    // seconds.
    for (int i = 0; i < 50 && !fs::exists(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!fs::exists(sock)) return "cupsd did not start: " + ktest::read_text(root / "log" / "error_log");
    // After -p, the -E option enables the queue and lets it accept jobs.
    if (std::system(("lpadmin -p " + queue + " -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null").c_str()) != 0)
        return "lpadmin could not make the queue";
    return "";
}

}  // namespace ktest
