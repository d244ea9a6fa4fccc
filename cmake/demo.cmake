# The demo season: typed into the program itself through korvant-headless, so its files are
# always in the program's current formats (a cross-build types it in through the emulator).
# The key script is data/demo/demo.keys.
set(KORVANT_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
set(KORVANT_DEMO_FILES ${KORVANT_DEMO_DIR}/EICHEN.STL ${KORVANT_DEMO_DIR}/EICHEN.AUF)
add_custom_command(
  OUTPUT ${KORVANT_DEMO_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KORVANT_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANT_DEMO_DIR}
  COMMAND korvant-headless --dir ${KORVANT_DEMO_DIR} --keys ${PROJECT_SOURCE_DIR}/data/demo/demo.keys
  # The backups the typing made are not part of the demo.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KORVANT_DEMO_DIR}/SICHER
  DEPENDS korvant-headless korvant_data ${PROJECT_SOURCE_DIR}/data/demo/demo.keys
  COMMENT "Typing the demo season into the program"
  VERBATIM)
add_custom_target(korvant_demo ALL DEPENDS ${KORVANT_DEMO_FILES})
