// No parallel-port status on Windows: a device target reads ready (as a device without status does).
#pragma once
#define LPGETSTATUS 0x060b
