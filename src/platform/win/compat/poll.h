// poll() for printer.cpp's device wait on Windows, where a device write never waits: nothing is ready.
#pragma once
struct pollfd {
    int fd;
    short events, revents;
};
#define POLLIN 0x001
#define POLLOUT 0x004
inline int poll(pollfd*, unsigned long, int) { return 0; }
