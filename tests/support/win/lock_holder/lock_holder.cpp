// The second program of the lock tests on Windows: locks every byte of the file it is given, says "y" on its standard output and waits to be ended.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HANDLE f = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED all{};
    const bool locked = f != INVALID_HANDLE_VALUE &&
                        ::LockFileEx(f, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &all);
    const char answer = locked ? 'y' : 'n';
    DWORD put = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &answer, 1, &put, nullptr);
    ::CloseHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
    if (!locked) return 1;
    ::Sleep(INFINITE);
    return 0;
}
