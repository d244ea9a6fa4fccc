# Installation: the programs into bin/, the data files and the demo season into share/korvant/
# (the programs find them there relative to their own location), a desktop entry and an icon
# drawn from the program's own icon file; `cpack -G DEB` packages the same.
include(GNUInstallDirs)

set(KORVANT_VERSION 2.1.0)
target_compile_definitions(korvant PRIVATE KORVANT_VERSION="${KORVANT_VERSION}")

# The application icon: icon 2 (the ball) of icon1, at the sizes the desktop asks for.
add_executable(mkappicon ${KORVANT_TOOLS_DIR}/mkappicon.cpp)
target_link_libraries(mkappicon PRIVATE korvant_tools_core PNG::PNG)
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

# The programs, once every target of the project is known (korvant-druck is defined elsewhere).
function(korvant_install_programs)
  set(programs korvant korvant-headless)
  if(TARGET korvant-druck)
    list(APPEND programs korvant-druck)
  endif()
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL korvant_install_programs)

set(CPACK_PACKAGE_NAME korvant)
set(CPACK_PACKAGE_VERSION ${KORVANT_VERSION})
set(CPACK_PACKAGE_VENDOR "KORVANT")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Season chronicle of a football club")
set(CPACK_PACKAGE_CONTACT "KORVANT <korvant@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
