# Makes upper_case.inc from the Unicode Character Database: a row "{character, {its capitals}}," for each mapping.
find_path(UNICODE_DATA UnicodeData.txt PATHS /usr/share/unicode PATH_SUFFIXES ucd NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Appends to `rows` the mappings of a file whose lines match `pattern`, with the character and its capitals as groups.
function(read_upper_case file pattern)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${UNICODE_DATA}/${file}")
  file(STRINGS "${UNICODE_DATA}/${file}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${pattern}" line "${line}")
    string(REPLACE " " ", 0x" capitals "${CMAKE_MATCH_2}")
    string(APPEND rows "{0x${CMAKE_MATCH_1}, {0x${capitals}}},\n")
  endforeach()
  set(rows "${rows}" PARENT_SCOPE)
endfunction()

set(rows "")
# Lines with a fifth field hold only in some languages or contexts.
read_upper_case(SpecialCasing.txt "^([0-9A-F]+);[^;]*;[^;]*; ([0-9A-F ]+); #")
string(REPEAT "[^;]*;" 11 skipped_fields)
read_upper_case(UnicodeData.txt "^([0-9A-F]+);${skipped_fields}([0-9A-F]+);")

file(CONFIGURE OUTPUT generated/upper_case.inc CONTENT "${rows}")
target_include_directories(morvane_base PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/generated")
