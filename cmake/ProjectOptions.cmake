# Options that our own targets link as INTERFACE libraries, so that warnings-as-errors and
# sanitizers apply to our code only and never to third-party headers built into it.

add_library(fuelog_warnings INTERFACE)
target_compile_options(fuelog_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(FUELOG_WARNINGS_AS_ERRORS)
  target_compile_options(fuelog_warnings INTERFACE -Werror)
endif()

add_library(fuelog_sanitizers INTERFACE)
if(FUELOG_SANITIZERS)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=${FUELOG_SANITIZERS}")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=${FUELOG_SANITIZERS}")
  check_cxx_source_compiles("int main() { return 0; }" FUELOG_SANITIZERS_WORK)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT FUELOG_SANITIZERS_WORK)
    message(FATAL_ERROR "The compiler cannot build with -fsanitize=${FUELOG_SANITIZERS}")
  endif()
  target_compile_options(fuelog_sanitizers INTERFACE
    -fsanitize=${FUELOG_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(fuelog_sanitizers INTERFACE -fsanitize=${FUELOG_SANITIZERS})
endif()

# One switch for every target of ours.
add_library(fuelog_project_options INTERFACE)
target_link_libraries(fuelog_project_options INTERFACE fuelog_warnings fuelog_sanitizers)
