// A printing service of the tests' own: cupsd on a socket in a temporary folder, with a queue that writes PDF files (cups-pdf, into the job owner's folder PDF).
#pragma once

#include <string>

#include "support/harness.h"

namespace ktest {

class PrintingService {
public:
    explicit PrintingService(const TempDir& d) : dir_(d) {}
    ~PrintingService();
    PrintingService(const PrintingService&) = delete;
    PrintingService& operator=(const PrintingService&) = delete;

    // Empty when it runs, else why not.
    std::string start(const std::string& queue);

private:
    const TempDir& dir_;
    int pid_ = -1;
    bool had_server_ = false;
    std::string old_server_;
};

}  // namespace ktest
