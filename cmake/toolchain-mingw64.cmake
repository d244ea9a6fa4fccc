# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
#   cmake -S . -B build-win64 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DKORVANT_WIN_DEPS="$(scripts/windows-deps)"
#
# KORVANT_WIN_DEPS is the prefix that scripts/windows-deps fills with SDL2, libpng, pixman,
# freetype and cairo built for Windows (static libraries); it may also come from the
# environment variable of the same name. Programs built here run through Wine when CMake or
# CTest runs them (CMAKE_CROSSCOMPILING_EMULATOR).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVANT_MINGW_TRIPLE x86_64-w64-mingw32)
set(KORVANT_MINGW_ROOT /usr/${KORVANT_MINGW_TRIPLE})

# The -posix compilers: std::thread and friends through winpthreads.
find_program(CMAKE_C_COMPILER ${KORVANT_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${KORVANT_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${KORVANT_MINGW_TRIPLE}-windres)
find_program(CMAKE_AR ${KORVANT_MINGW_TRIPLE}-ar REQUIRED)
find_program(CMAKE_RANLIB ${KORVANT_MINGW_TRIPLE}-ranlib REQUIRED)
find_program(CMAKE_OBJDUMP ${KORVANT_MINGW_TRIPLE}-objdump)
find_program(CMAKE_STRIP ${KORVANT_MINGW_TRIPLE}-strip)

# The dependency prefix: from the cache (-D) or the environment. try_compile projects re-read
# this file, so the value is handed on to them as well.
if(NOT KORVANT_WIN_DEPS AND DEFINED ENV{KORVANT_WIN_DEPS})
  set(KORVANT_WIN_DEPS "$ENV{KORVANT_WIN_DEPS}")
endif()
set(KORVANT_WIN_DEPS "${KORVANT_WIN_DEPS}" CACHE PATH
    "Prefix of the Windows dependencies (the folder scripts/windows-deps prints)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANT_WIN_DEPS)

# Headers and libraries only from the mingw root and the dependency prefix; programs
# (code generators, pkg-config) from the build machine.
set(CMAKE_FIND_ROOT_PATH ${KORVANT_MINGW_ROOT})
if(KORVANT_WIN_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KORVANT_WIN_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config: the plain one (Debian's x86_64-w64-mingw32-pkg-config wrapper sets its own
# PKG_CONFIG_LIBDIR), looking only at the dependency prefix and the mingw root. The .pc
# files there carry absolute paths, so there is no sysroot to prepend.
find_program(PKG_CONFIG_EXECUTABLE NAMES pkg-config pkgconf NO_CMAKE_FIND_ROOT_PATH)
set(ENV{PKG_CONFIG} "${PKG_CONFIG_EXECUTABLE}")
set(_korvant_pc_libdir "${KORVANT_MINGW_ROOT}/lib/pkgconfig")
if(KORVANT_WIN_DEPS)
  set(_korvant_pc_libdir "${KORVANT_WIN_DEPS}/lib/pkgconfig:${_korvant_pc_libdir}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${_korvant_pc_libdir}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
unset(ENV{PKG_CONFIG_PATH})
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)

# Everything the program links comes static from the prefix; the import libraries of
# Windows' own DLLs and the toolchain's runtime stay as they are.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

# Built programs run under Wine (tests, generators that must run on the target).
find_program(KORVANT_WINE NAMES wine wine64)
if(KORVANT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVANT_WINE})
endif()
