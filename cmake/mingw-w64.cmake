# Cross-builds for 64-bit Windows against the libraries that scripts/windows-libraries made.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if("$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(MORVANE_WINDOWS_LIBRARIES "$ENV{HOME}/.cache/morvane/windows-libraries")
else()
  set(MORVANE_WINDOWS_LIBRARIES "$ENV{XDG_CACHE_HOME}/morvane/windows-libraries")
endif()

set(CMAKE_FIND_ROOT_PATH "${MORVANE_WINDOWS_LIBRARIES}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
