# The program's data files, generated at build time from data/ by the converters in tools/.
# The converters are the targets of cmake/tools.cmake (or the cross-build's imported ones).

set(ICON_SOURCES)
foreach(i RANGE 0 16)
  if(i LESS 10)
    set(i "0${i}")
  endif()
  list(APPEND ICON_SOURCES ${PROJECT_SOURCE_DIR}/data/icons/${i}.txt)
endforeach()
add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/icon1
  COMMAND mkicons ${PROJECT_SOURCE_DIR}/data/icons ${KORVANT_DATA_DIR}/icon1
  DEPENDS mkicons ${ICON_SOURCES}
  COMMENT "Building icon1"
  VERBATIM)

add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/WINDAT.WD1
  COMMAND mkwindat ${PROJECT_SOURCE_DIR}/data/windat.txt ${KORVANT_DATA_DIR}/WINDAT.WD1
  DEPENDS mkwindat ${PROJECT_SOURCE_DIR}/data/windat.txt
  COMMENT "Building WINDAT.WD1"
  VERBATIM)

set(HELP_SOURCES
  ${PROJECT_SOURCE_DIR}/data/help/text1.txt
  ${PROJECT_SOURCE_DIR}/data/help/text2.txt
  ${PROJECT_SOURCE_DIR}/data/help/text3.txt)
add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/korvant.hlp
  COMMAND mkhelp ${PROJECT_SOURCE_DIR}/data/help ${KORVANT_DATA_DIR}/korvant.hlp
  DEPENDS mkhelp ${HELP_SOURCES}
  COMMENT "Building korvant.hlp"
  VERBATIM)

# The manual the manual viewer reads: code page 437, CR LF, 958 lines.
add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/handbuch.txt
  COMMAND mkhandbuch ${PROJECT_SOURCE_DIR}/data/handbuch.txt ${KORVANT_DATA_DIR}/handbuch.txt
  DEPENDS mkhandbuch ${PROJECT_SOURCE_DIR}/data/handbuch.txt
  COMMENT "Building handbuch.txt"
  VERBATIM)

# The default printer drivers and the "druck.cnf" that names the one loaded at start-up.
set(KORVANT_DRIVER_FILES)
foreach(drv NADEL9 NADEL24 LASER)
  add_custom_command(
    OUTPUT ${KORVANT_DATA_DIR}/${drv}.PRN
    COMMAND mkdriver ${PROJECT_SOURCE_DIR}/data/drivers/${drv}.txt ${KORVANT_DATA_DIR}/${drv}.PRN
    DEPENDS mkdriver ${PROJECT_SOURCE_DIR}/data/drivers/${drv}.txt
    COMMENT "Building ${drv}.PRN"
    VERBATIM)
  list(APPEND KORVANT_DRIVER_FILES ${KORVANT_DATA_DIR}/${drv}.PRN)
endforeach()
add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/druck.cnf
  COMMAND mkdriver --cnf ${PROJECT_SOURCE_DIR}/data/drivers/druck.cnf.txt ${KORVANT_DATA_DIR}/druck.cnf
  DEPENDS mkdriver ${PROJECT_SOURCE_DIR}/data/drivers/druck.cnf.txt
  COMMENT "Building druck.cnf"
  VERBATIM)
list(APPEND KORVANT_DRIVER_FILES ${KORVANT_DATA_DIR}/druck.cnf)

add_custom_target(korvant_data ALL DEPENDS
  ${KORVANT_DRIVER_FILES}
  ${KORVANT_DATA_DIR}/icon1
  ${KORVANT_DATA_DIR}/WINDAT.WD1
  ${KORVANT_DATA_DIR}/korvant.hlp
  ${KORVANT_DATA_DIR}/handbuch.txt)

# The tools' tests link the converters' core and run the tools themselves; test_tools is
# defined later (tests/), so this is attached once the whole project has been read.
function(korvant_attach_tool_tests)
  if(TARGET test_tools)
    target_link_libraries(test_tools PRIVATE korvant_tools_core)
    target_compile_definitions(test_tools PRIVATE
      KORVANT_MKICONS_EXE="$<TARGET_FILE:mkicons>"
      KORVANT_MKWINDAT_EXE="$<TARGET_FILE:mkwindat>"
      KORVANT_MKHELP_EXE="$<TARGET_FILE:mkhelp>")
    add_dependencies(test_tools mkicons mkwindat mkhelp)
  endif()
  # The driver tests compare the converter's files with what the program loads and saves.
  if(TARGET test_print)
    target_link_libraries(test_print PRIVATE korvant_tools_core)
  endif()
  # The manual's tests check the converter beside the viewer.
  if(TARGET test_office)
    target_link_libraries(test_office PRIVATE korvant_tools_core)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL korvant_attach_tool_tests)
