# The Windows resources of a program: its icon (icon 2 of icon1, the ball, drawn by mkappicon
# into a .ico at build time) and its version information, compiled by the resource compiler
# into the executable.
#
#   include(cmake/windows-resources.cmake)
#   korvant_add_windows_resources(korvant)
#
# mkappicon runs on the build machine: the target of that name when this build has it, else
# the program KORVANT_MKAPPICON names (a native build's). The icon file is KORVANT_ICON1
# (default: icon1 in KORVANT_DATA_DIR). The .ico is KORVANT_WINDOWS_ICON, for the installer.
enable_language(RC)
set(KORVANT_WINDOWS_RC_IN ${CMAKE_CURRENT_LIST_DIR}/windows-resources.rc.in)
set(KORVANT_WINDOWS_ICON ${CMAKE_BINARY_DIR}/appicon/korvant.ico)

function(korvant_add_windows_resources target)
  if(TARGET mkappicon)
    set(tool mkappicon)
  elseif(KORVANT_MKAPPICON)
    set(tool ${KORVANT_MKAPPICON})
  else()
    message(FATAL_ERROR "korvant_add_windows_resources: no mkappicon (set KORVANT_MKAPPICON to a native build's)")
  endif()
  if(NOT KORVANT_ICON1)
    set(KORVANT_ICON1 ${KORVANT_DATA_DIR}/icon1)
  endif()
  if(NOT TARGET korvant_windows_icon)
    add_custom_command(
      OUTPUT ${KORVANT_WINDOWS_ICON}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/appicon
      COMMAND ${tool} --ico ${KORVANT_ICON1} 2 ${KORVANT_WINDOWS_ICON}
      DEPENDS ${tool} ${KORVANT_ICON1}
      COMMENT "Drawing the Windows icon"
      VERBATIM)
    add_custom_target(korvant_windows_icon DEPENDS ${KORVANT_WINDOWS_ICON})
  endif()

  # The version as the resource wants it: four numbers.
  string(REPLACE "." "," KORVANT_RC_VERSION "${PROJECT_VERSION}")
  string(REGEX MATCHALL "," commas "${KORVANT_RC_VERSION}")
  list(LENGTH commas n)
  while(n LESS 3)
    string(APPEND KORVANT_RC_VERSION ",0")
    math(EXPR n "${n} + 1")
  endwhile()
  set(KORVANT_RC_PROGRAM ${target})
  set(KORVANT_RC_ICON ${KORVANT_WINDOWS_ICON})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${KORVANT_WINDOWS_RC_IN} ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KORVANT_WINDOWS_ICON})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} korvant_windows_icon)
endfunction()
