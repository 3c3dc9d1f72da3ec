# Loaded by scripts/fuzz.sh as CMAKE_PROJECT_INCLUDE, so that the default
# build knows nothing of the fuzz targets: they are added once the top-level
# list has made the project's own libraries.
set(SK_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${SK_FUZZ_DIR}/targets.cmake)
