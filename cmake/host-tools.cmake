# A cross-build runs the converters of tools/ on the build machine: they come from a native
# sub-build of tools/host, rebuilt whenever the cross-build is built, and stand here as
# imported programs under their own names. -DKORVANT_HOST_TOOLS=DIR takes them from a folder
# of tools built before instead.
include(ExternalProject)

set(KORVANT_HOST_TOOLS "" CACHE PATH "Folder of the native converters (empty: build them here)")
if(KORVANT_HOST_TOOLS)
  set(_korvant_tools_dir ${KORVANT_HOST_TOOLS})
else()
  set(_korvant_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(_korvant_tool_files)
  foreach(tool ${KORVANT_BUILD_TOOLS})
    list(APPEND _korvant_tool_files ${_korvant_tools_dir}/${tool})
  endforeach()
  # A clean environment for the native compilers: no cross compiler, no Windows pkg-config.
  ExternalProject_Add(korvant_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
    BINARY_DIR ${_korvant_tools_dir}
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG --unset=CC --unset=CXX
                  ${CMAKE_COMMAND}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_korvant_tool_files})
endif()

foreach(tool ${KORVANT_BUILD_TOOLS})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${_korvant_tools_dir}/${tool})
  if(TARGET korvant_host_tools)
    add_dependencies(${tool} korvant_host_tools)
  endif()
endforeach()
