// The program's entry, shared by the real window and the harness.
#pragma once

// Runs KORVANT on the platform set up by the caller (backend, drives, data folder). Returns only
// by throwing plat::Terminate with the program's exit status.
void prog_main();
