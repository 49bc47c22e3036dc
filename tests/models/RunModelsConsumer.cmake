# Installs the libraries into a scratch prefix and builds the README's history model example
# against them, through find_package(... COMPONENTS Models) and through pkg-config, and runs it.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ConsumerSupport.cmake)
dz_require_variables(BUILD_DIR SOURCE_DIR WORK_DIR CXX GENERATOR PACKAGE SUFFIX)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(src ${WORK_DIR}/src)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

file(READ ${SOURCE_DIR}/README.md readme)
dz_write_readme_example("${readme}" models/ ${src} ${PACKAGE})

run(${CMAKE_COMMAND} -S ${src} -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/sketch)
set(expected "Undo: draw line\nUndo: draw circle\nUndo: draw line\n3 rows, index 1\n")
if(NOT last_output STREQUAL expected)
    message(FATAL_ERROR "the example printed\n${last_output}\ninstead of\n${expected}")
endif()

dz_pkg_config_flags(${prefix} dzCommandModels${SUFFIX} flags)
run(${CXX} -std=c++17 -fPIC ${src}/main.cpp -o ${WORK_DIR}/sketch-pc ${flags})
