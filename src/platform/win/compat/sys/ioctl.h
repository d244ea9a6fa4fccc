// No ioctl on Windows: every request fails, which printer.cpp reads as a device without status.
#pragma once
#include <errno.h>
inline int ioctl(int, unsigned long, ...) {
    errno = ENOTTY;
    return -1;
}
