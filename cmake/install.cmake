# Installation: the programs into bin/, the data files and the demo season into share/korvant/
# (the programs find them there relative to their own location), a desktop entry and an icon
# drawn from the program's own icon file; `cpack -G DEB` packages the same.
include(GNUInstallDirs)

# Every program answers --version with the project's version.
set(KORVANT_VERSION ${PROJECT_VERSION})
foreach(program korvant korvant-headless korvant-druck korvant-export korvant-import)
  target_compile_definitions(${program} PRIVATE KORVANT_VERSION="${KORVANT_VERSION}")
endforeach()

# Windows: the programs with the data files in data\ and the demo season in data\demo
# beside them, where they look first (the programs are static: no DLL goes with them).
if(WIN32)
  # Each program carries the icon and the version information; the icon goes beside them for
  # the setup program.
  include(${PROJECT_SOURCE_DIR}/cmake/windows-resources.cmake)
  foreach(program korvant korvant-headless korvant-druck korvant-export korvant-import)
    korvant_add_windows_resources(${program})
  endforeach()
  install(TARGETS korvant korvant-headless korvant-druck korvant-export korvant-import RUNTIME DESTINATION .)
  install(FILES ${KORVANT_WINDOWS_ICON} DESTINATION .)
  install(DIRECTORY ${KORVANT_DATA_DIR}/ DESTINATION data)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION data/demo)
  return()
endif()

# The application icon: icon 2 (the ball) of icon1, at the sizes the desktop asks for.
set(KORVANT_ICON_DIR ${CMAKE_BINARY_DIR}/appicon)
set(KORVANT_APP_ICONS)
foreach(scale 1 2 4)
  math(EXPR side "32 * ${scale}")
  add_custom_command(
    OUTPUT ${KORVANT_ICON_DIR}/${side}/korvant.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANT_ICON_DIR}/${side}
    COMMAND mkappicon ${KORVANT_DATA_DIR}/icon1 2 ${scale} ${KORVANT_ICON_DIR}/${side}/korvant.png
    DEPENDS mkappicon ${KORVANT_DATA_DIR}/icon1
    COMMENT "Drawing the ${side} x ${side} application icon"
    VERBATIM)
  list(APPEND KORVANT_APP_ICONS ${KORVANT_ICON_DIR}/${side}/korvant.png)
  install(FILES ${KORVANT_ICON_DIR}/${side}/korvant.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()
add_custom_target(korvant_appicon ALL DEPENDS ${KORVANT_APP_ICONS})
add_dependencies(korvant_appicon korvant_data)

install(DIRECTORY ${KORVANT_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvant)
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvant/demo)
install(FILES ${PROJECT_SOURCE_DIR}/data/korvant.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The man pages and the package's documents, compressed as Debian keeps them (gzip -9n: no
# name or time stamp inside, so the same sources give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(KORVANT_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
set(KORVANT_COMPRESSED_DOCS)
function(korvant_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANT_DOC_BUILD_DIR}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  set(KORVANT_COMPRESSED_DOCS ${KORVANT_COMPRESSED_DOCS} ${output} PARENT_SCOPE)
endfunction()
foreach(page korvant korvant-headless korvant-druck korvant-export korvant-import)
  korvant_gzip(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${KORVANT_DOC_BUILD_DIR}/${page}.1.gz)
  install(FILES ${KORVANT_DOC_BUILD_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The package's contact, in the control data and in the changelog's entries.
set(KORVANT_MAINTAINER "KORVANT developers <korvant@example.org>" CACHE STRING
  "Maintainer of the Debian package: \"Name <address>\"")
configure_file(${PROJECT_SOURCE_DIR}/docs/package/changelog ${KORVANT_DOC_BUILD_DIR}/changelog @ONLY)
korvant_gzip(${KORVANT_DOC_BUILD_DIR}/changelog ${KORVANT_DOC_BUILD_DIR}/changelog.gz)
add_custom_target(korvant_docs ALL DEPENDS ${KORVANT_COMPRESSED_DOCS})
install(FILES ${KORVANT_DOC_BUILD_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/docs/package/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The programs, once every target of the project is known (korvant-druck is defined elsewhere).
function(korvant_install_programs)
  set(programs korvant korvant-headless)
  if(TARGET korvant-druck)
    list(APPEND programs korvant-druck)
  endif()
  if(TARGET korvant-export)
    list(APPEND programs korvant-export)
  endif()
  if(TARGET korvant-import)
    list(APPEND programs korvant-import)
  endif()
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL korvant_install_programs)

set(CPACK_PACKAGE_NAME korvant)
set(CPACK_PACKAGE_VERSION ${KORVANT_VERSION})
set(CPACK_PACKAGE_VENDOR "KORVANT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "season chronicle of a football club")
# The long description under the summary; CPack indents each line by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KORVANT keeps the season chronicle of one football club team: the squad,
the lineups of each match day with goals, substitutions and remarks,
statistics, printouts, letters, an address book, cup and friendly match
schedules and a month calendar, in a German interface drawn like the
640 x 480 screen of a PC. It reads and writes the season files of its DOS
original byte for byte.
.
Printouts become PDF files or go to the printing service. The package also
holds korvant-headless, which runs the program from key scripts, and
korvant-druck, which renders raw ESC/P or PCL printer bytes to PDF or PNG.")
set(CPACK_PACKAGE_CONTACT "${KORVANT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Run-time needs only: the libraries the programs link (found by dpkg-shlibdeps), the font
# of the printed pages with its oblique faces, and lp for the cups: printer target.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
