// Start-up, main menu, exit question, menus, buttons and icons.
#include "shell/program.h"
void prog_main() {}
