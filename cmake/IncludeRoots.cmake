# Layers by include path. Each library exports one include root that holds nothing but its own
# folder, under the name its headers are spelled by ("util/…", "store/json/…", "store/…",
# "host/core/…"), so that a library sees only its own headers and those of the libraries it
# links: a lower layer cannot include a higher one, because the higher one is not on its path.
# The root is a folder of the build tree with one link to the library's source folder, so the
# sources stay where they are and a new header needs no step of its own.
function(fuelog_include_root target folder)
  set(root "${PROJECT_BINARY_DIR}/include-roots/${target}")
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY "${root}/${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
