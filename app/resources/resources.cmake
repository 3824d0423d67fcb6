# Draws the icons of the program and its packages into <build>/icons, and gives morvane.exe its resources.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

set(logo "${PROJECT_SOURCE_DIR}/ui/logo.svg")
set(icons "${PROJECT_BINARY_DIR}/icons")
file(MAKE_DIRECTORY "${icons}")

set(drawings)
foreach(size 16 24 32 48 64 256)
  list(APPEND drawings COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --output ${size}x${size}.png "${logo}")
endforeach()
add_custom_command(
  OUTPUT "${icons}/icon.ico"
  ${drawings}
  # The largest image stays a PNG, which keeps it small.
  COMMAND "${ICOTOOL}" --create --output icon.ico 16x16.png 24x24.png 32x32.png 48x48.png 64x64.png --raw 256x256.png
  DEPENDS "${logo}"
  WORKING_DIRECTORY "${icons}"
  COMMENT "Drawing the icons"
  VERBATIM)

set(manifest "${CMAKE_CURRENT_LIST_DIR}/morvane.manifest")
set(script "${CMAKE_CURRENT_BINARY_DIR}/morvane.rc")
configure_file("${CMAKE_CURRENT_LIST_DIR}/morvane.rc.in" "${script}" @ONLY)
set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${icons}/icon.ico;${manifest}")
target_sources(morvane PRIVATE "${script}")
