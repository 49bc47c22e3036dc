# Installs the libraries into a scratch prefix and builds the README's widgets example against
# them, through find_package(... COMPONENTS Widgets) and through pkg-config.
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ConsumerSupport.cmake)
dz_require_variables(BUILD_DIR SOURCE_DIR WORK_DIR CXX GENERATOR PACKAGE SUFFIX)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(src ${WORK_DIR}/src)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

file(READ ${SOURCE_DIR}/README.md readme)
dz_write_readme_example("${readme}" widgets/ ${src} ${PACKAGE})

run(${CMAKE_COMMAND} -S ${src} -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)

dz_pkg_config_flags(${prefix} dzCommandWidgets${SUFFIX} flags)
run(${CXX} -std=c++17 -fPIC ${src}/main.cpp -o ${WORK_DIR}/solver-pc ${flags})
