# tavrel_add_tool(NAME SOURCES ...)
#
# Builds a tool plug-in the way the program expects to find it: a loadable module
# named exactly NAME plus the platform's library suffix (no "lib" prefix), with hidden
# visibility so that only the contract's exports are seen, placed in <build>/bin/tools/.
# Third-party tools can use the same function after including this file.
function(tavrel_add_tool name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TAVREL_TOOLS_DIR})
  target_link_libraries(${name} PRIVATE tavrel_tool_frame)
  install(TARGETS ${name} LIBRARY DESTINATION ${TAVREL_INSTALL_APPDIR}/tools)
endfunction()
