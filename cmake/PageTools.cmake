# The Node that builds and tests the page: the project-local one that scripts/setup unpacks when
# the machine's own is too old, else the one on PATH. Its folder goes first on PATH wherever the
# page's tools run, so that their `#!/usr/bin/env node` scripts (npm, tsc, vite, vitest) take
# the same Node even when the build is started without the Makefile.
find_program(FUELOG_NODE node HINTS "${PROJECT_SOURCE_DIR}/.tools/node/bin" REQUIRED NO_CACHE)
find_program(FUELOG_NPM npm REQUIRED NO_CACHE)
get_filename_component(FUELOG_NODE_BIN_DIR "${FUELOG_NODE}" DIRECTORY)
set(FUELOG_WITH_NODE "${CMAKE_COMMAND}" -E env --modify "PATH=path_list_prepend:${FUELOG_NODE_BIN_DIR}")
