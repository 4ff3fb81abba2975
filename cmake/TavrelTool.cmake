# Adding a tool to Tavrel: a folder under tools/ whose CMakeLists.txt calls the two
# functions below, and its add_subdirectory line in tools/CMakeLists.txt. The tests and
# benchmarks that run every shipped tool take them from the TAVREL_SHIPPED_TOOLS list.

# tavrel_add_tool_library(NAME SOURCES source... [LINK library...])
#
# A tool's filter as a static library, apart from the tool itself so that tests can drive
# it with their own clock and other tools can build on it: its folder on the include path,
# the pixel kit and the tools' threads linked, and the LINK libraries, all public. Hidden
# visibility, as everything linked into a tool.
function(tavrel_add_tool_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "SOURCES;LINK")
  add_library(${name} STATIC ${library_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}
    PUBLIC tavrel_pixel_kit tavrel_tool_threads ${library_LINK}
    PRIVATE tavrel_options)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# tavrel_add_tool(NAME SOURCES source... [LINK library...])
#
# Builds a tool Tavrel ships, the way the program expects to find it: a loadable module
# named exactly NAME plus the platform's library suffix (no "lib" prefix), with hidden
# visibility so that only the contract's exports are seen, placed in <build>/bin/tools/,
# installed beside the program, and listed in the global property TAVREL_SHIPPED_TOOLS.
# The sources supply the tool's texts (tavrel::DescribeTool) and its process export; the
# frame (tavrel_tool_frame) supplies the rest of the contract and is linked whole, since
# nothing in a tool's own code refers to the exports it contributes. The LINK libraries
# (its filter, its settings dialog) are linked privately.
function(tavrel_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "SOURCES;LINK")
  add_library(${name} MODULE ${tool_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TAVREL_TOOLS_DIR})
  target_link_libraries(${name} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,tavrel_tool_frame>" ${tool_LINK})
  if(TARGET tavrel_options)
    target_link_libraries(${name} PRIVATE tavrel_options)
  endif()
  # A tool must not depend on symbols the program happens to provide.
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${name} LIBRARY DESTINATION ${TAVREL_INSTALL_APPDIR}/tools)
  set_property(GLOBAL APPEND PROPERTY TAVREL_SHIPPED_TOOLS ${name})
endfunction()
