# The Windows build (cmake/toolchain-mingw64.cmake): SDL2, cairo and libpng linked static from
# the prefix of scripts/windows-deps, under the target names the Linux build gets from
# pkg-config and FindPNG; every program linked static, so that it needs no DLL beside it.
if(NOT KORVANT_WIN_DEPS)
  message(FATAL_ERROR "KORVANT_WIN_DEPS is not set: give -DKORVANT_WIN_DEPS=\"$(scripts/windows-deps)\"")
endif()

pkg_check_modules(WIN_SDL2 REQUIRED sdl2)
pkg_check_modules(WIN_CAIRO REQUIRED cairo cairo-win32 cairo-ft)
pkg_check_modules(WIN_PNG REQUIRED libpng16)

# An imported target of the static flags of a pkg-config module. SDL's own main (SDL2main,
# "-Dmain=SDL_main") and its -mwindows stay out: the programs have their main, and only
# korvant.exe is a window program.
function(korvant_static_target name prefix)
  set(cflags ${${prefix}_STATIC_CFLAGS_OTHER})
  list(FILTER cflags EXCLUDE REGEX "^-Dmain=")
  set(ldflags ${${prefix}_STATIC_LDFLAGS})
  list(FILTER ldflags EXCLUDE REGEX "^(-lSDL2main|-mwindows)$")
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} INTERFACE ${${prefix}_STATIC_INCLUDE_DIRS})
  target_compile_options(${name} INTERFACE ${cflags})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()
korvant_static_target(PkgConfig::SDL2 WIN_SDL2)
korvant_static_target(PkgConfig::CAIRO WIN_CAIRO)
# The printing surface draws through the spooler and GradientFill, which cairo-win32 does not list.
target_link_libraries(PkgConfig::CAIRO INTERFACE winspool msimg32)
korvant_static_target(PNG::PNG WIN_PNG)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

# The C and C++ runtime, winpthreads, zlib and libssp (mingw's fortified string functions)
# inside every program.
add_link_options(-static)
link_libraries(ssp)
# GCC 12 warns of overlapping copies inside std::string's own inline code when strings are
# joined (a false alarm of its -Wrestrict, raised by the mingw headers' memcpy); off there.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
# Unicode names of Windows' own functions (CreateFileW and so on).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# Programs built here run through Wine in a Wine prefix of the build tree's own, without a
# display, with Wine's messages off (the tests read the programs' standard error). The prefix's
# temporary folder is C:\T, as short as Linux's /tmp, so that the tests' file names fit the
# program's message line as they do there.
set(KORVANT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the programs run from this build")
find_program(KORVANT_WINE NAMES wine wine64 REQUIRED)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run CONTENT [=[#!/bin/sh
# Runs a program of this build under Wine.
export WINEPREFIX="${WINEPREFIX:-@KORVANT_WINEPREFIX@}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -e "$WINEPREFIX/.korvant-temp" ]; then
  mkdir -p "$WINEPREFIX"
  "@KORVANT_WINE@" reg add 'HKCU\Environment' /v TEMP /d 'C:\T' /f >/dev/null 2>&1 &&
    "@KORVANT_WINE@" reg add 'HKCU\Environment' /v TMP /d 'C:\T' /f >/dev/null 2>&1 &&
    mkdir -p "$WINEPREFIX/drive_c/T" && touch "$WINEPREFIX/.korvant-temp"
fi
exec "@KORVANT_WINE@" "$@"
]=] @ONLY)
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

