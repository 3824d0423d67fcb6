# The third-party libraries, under the same target names on both systems.
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_path(NLOHMANN_JSON_INCLUDE nlohmann/json.hpp REQUIRED)

# morvane_library(<name> <library file>...) makes the target lib::<name>.
function(morvane_library name)
  add_library(lib::${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(lib::${name} INTERFACE ${NLOHMANN_JSON_INCLUDE})
  foreach(file IN LISTS ARGN)
    find_library(LIBRARY_${file} NAMES ${file}-static ${file} REQUIRED)
    target_link_libraries(lib::${name} INTERFACE ${LIBRARY_${file}})
  endforeach()
endfunction()

morvane_library(json)
morvane_library(sodium sodium)
morvane_library(brotli brotlidec brotlicommon)
morvane_library(curl curl)

if(WIN32)
  target_compile_definitions(lib::sodium INTERFACE SODIUM_STATIC)
  target_compile_definitions(lib::curl INTERFACE CURL_STATICLIB)
  target_link_libraries(lib::curl INTERFACE ws2_32 crypt32 bcrypt)
else()
  morvane_library(mount mount blkid)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(webkit REQUIRED IMPORTED_TARGET webkit2gtk-4.1>=2.40)
endif()
