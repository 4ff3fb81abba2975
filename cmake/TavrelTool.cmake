# tavrel_add_tool(NAME SOURCES ...)
#
# Builds a tool plug-in the way the program expects to find it: a loadable module
# named exactly NAME plus the platform's library suffix (no "lib" prefix), with hidden
# visibility so that only the contract's exports are seen, placed in <build>/bin/tools/.
# The sources supply the tool's texts (tavrel::DescribeTool) and its process export; the
# frame (tavrel_tool_frame) supplies the rest of the contract and is linked whole, since
# nothing in a tool's own code refers to the exports it contributes.
function(tavrel_add_tool name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TAVREL_TOOLS_DIR})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tavrel_tool_frame>")
  if(TARGET tavrel_options)
    target_link_libraries(${name} PRIVATE tavrel_options)
  endif()
  # A tool must not depend on symbols the program happens to provide.
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${name} LIBRARY DESTINATION ${TAVREL_INSTALL_APPDIR}/tools)
endfunction()
