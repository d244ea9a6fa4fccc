// The printing service of the tests is CUPS, which Windows does not have: its tests skip there.
#include "support/printing_service.h"

#include "support/host.h"

namespace ktest {

PrintingService::~PrintingService() = default;

std::string PrintingService::start(const std::string&) { return linux_only("the printing service (CUPS)"); }

}  // namespace ktest
