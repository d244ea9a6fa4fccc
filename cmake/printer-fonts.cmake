# The printer's font inside every Windows program: DejaVu Sans Mono in the four faces the pages
# are drawn in on Linux, from Debian's fonts-dejavu-core (regular, bold) and fonts-dejavu-extra
# (oblique, bold oblique), compiled by the resource compiler into each executable that links
# korvant_platform, where src/platform/win/printer_font_win.cpp finds them by name.
#
#   include(cmake/printer-fonts.cmake)   # after korvant_platform
enable_language(RC)
set(KORVANT_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
  "Folder of the DejaVu fonts (Debian's fonts-dejavu-core and fonts-dejavu-extra)")
set(KORVANT_PRINTER_FONTS_RC ${CMAKE_BINARY_DIR}/printer-fonts.rc)
set(rc "// The printer's font, made by cmake/printer-fonts.cmake.\n")
set(fonts)
foreach(face "DEJAVU_MONO=DejaVuSansMono" "DEJAVU_MONO_BOLD=DejaVuSansMono-Bold"
             "DEJAVU_MONO_OBLIQUE=DejaVuSansMono-Oblique" "DEJAVU_MONO_BOLDOBLIQUE=DejaVuSansMono-BoldOblique")
  string(REPLACE "=" ";" face "${face}")
  list(GET face 0 name)
  list(GET face 1 file)
  set(path ${KORVANT_DEJAVU_DIR}/${file}.ttf)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: the printer's font comes from fonts-dejavu-core and "
                        "fonts-dejavu-extra (scripts/install-deps installs them)")
  endif()
  string(APPEND rc "${name} RCDATA \"${path}\"\n")
  list(APPEND fonts ${path})
endforeach()
file(CONFIGURE OUTPUT ${KORVANT_PRINTER_FONTS_RC} CONTENT "${rc}")
set_source_files_properties(${KORVANT_PRINTER_FONTS_RC} DIRECTORY ${PROJECT_SOURCE_DIR}
  PROPERTIES OBJECT_DEPENDS "${fonts}")
# Into the executables only: a static library's resources would not reach the program.
target_sources(korvant_platform INTERFACE
  $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${KORVANT_PRINTER_FONTS_RC}>)
