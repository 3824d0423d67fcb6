# Writes OUTPUT, the source file that holds each of FILES as a Brotli stream, and the digest of the page's script.

function(as_string_literal variable hex)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${variable} "\"${escaped}\"sv" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  execute_process(COMMAND "${BROTLI}" --best --force "--output=${OUTPUT}.br" "${file}" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${OUTPUT}.br" hex HEX)
  as_string_literal(stream "${hex}")
  string(APPEND ASSETS "{\"/${name}\", ${stream}},\n")
  if(name STREQUAL app.js)
    file(SHA256 "${file}" hex)
    as_string_literal(SCRIPT_DIGEST "${hex}")
  endif()
endforeach()
file(REMOVE "${OUTPUT}.br")

file(READ "${CMAKE_CURRENT_LIST_DIR}/page_assets.cpp.in" template)
string(CONFIGURE "${template}" source @ONLY)
file(WRITE "${OUTPUT}" "${source}")
