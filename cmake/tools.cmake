# The converters of tools/, which turn data/ into the program's data files at build time.
# They run on the build machine: a native build includes this file itself, a cross-build gets
# them from the native sub-build in tools/host (cmake/host-tools.cmake).
set(KORVANT_TOOLS_DIR ${PROJECT_SOURCE_DIR}/tools)

# The converters' core, shared by the tools and their tests.
function(korvant_add_tools_core)
  add_library(korvant_tools_core STATIC
    ${KORVANT_TOOLS_DIR}/icon_convert.cpp
    ${KORVANT_TOOLS_DIR}/app_icon.cpp
    ${KORVANT_TOOLS_DIR}/windat_compile.cpp
    ${KORVANT_TOOLS_DIR}/help_build.cpp
    ${KORVANT_TOOLS_DIR}/driver_convert.cpp
    ${KORVANT_TOOLS_DIR}/handbuch_build.cpp)
  target_include_directories(korvant_tools_core PUBLIC ${KORVANT_TOOLS_DIR} ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Every converter the build runs (korvant_add_tools_core first).
set(KORVANT_BUILD_TOOLS mkicons mkwindat mkhelp mkdriver mkhandbuch mkfont mktriplex mkappicon)

function(korvant_add_tools)
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  foreach(tool mkicons mkwindat mkhelp mkdriver mkhandbuch)
    add_executable(${tool} ${KORVANT_TOOLS_DIR}/${tool}.cpp)
    target_link_libraries(${tool} PRIVATE korvant_tools_core)
  endforeach()

  add_executable(mkfont ${KORVANT_TOOLS_DIR}/mkfont.cpp)
  target_include_directories(mkfont PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(mkfont PRIVATE ZLIB::ZLIB)

  add_executable(mktriplex ${KORVANT_TOOLS_DIR}/mktriplex.cpp)

  # The application icon drawn from the program's own icon file.
  add_executable(mkappicon ${KORVANT_TOOLS_DIR}/mkappicon.cpp)
  target_link_libraries(mkappicon PRIVATE korvant_tools_core PNG::PNG)
endfunction()
