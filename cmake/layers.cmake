# morvane_layer(<name> <folder>...) makes the static library morvane_<name> from the sources directly in the folders.
#
# Its headers, which lie below the first folder, are included as "<name>/...". That prefix is a link which only the
# targets that use the library can see, so an include against the direction of the layers does not compile.
function(morvane_layer name home)
  list(TRANSFORM ARGV APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
  list(POP_FRONT patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(morvane_${name} STATIC ${sources})

  set(include_root "${PROJECT_BINARY_DIR}/layers/${name}")
  file(MAKE_DIRECTORY "${include_root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${home}" "${include_root}/${name}" SYMBOLIC)
  target_include_directories(morvane_${name} PUBLIC "${include_root}")
endfunction()
