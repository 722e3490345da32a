# dravix_layer(<folder> [USES <layer>...])
#
# Makes src/<folder> the static library dravix_<folder>. It may include its own headers, the public ones, and those
# of the layers it uses, directly or not; any other include fails the build. Files under win32/ and posix/ are
# compiled for that platform only.
function(dravix_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
    set(target dravix_${folder})
    set(directory ${PROJECT_SOURCE_DIR}/src/${folder})

    dravix_sources(sources ${directory})
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
    dravix_uses(${target} ${directory} ${arg_USES})
endfunction()

# Lists the sources and headers below a directory that belong to the platform being built.
function(dravix_sources result directory)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${directory} ${directory}/*.cpp ${directory}/*.h)
    if(WIN32)
        list(FILTER files EXCLUDE REGEX "(^|/)posix/")
    else()
        list(FILTER files EXCLUDE REGEX "(^|/)win32/")
    endif()
    list(TRANSFORM files PREPEND ${directory}/)
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Links a target to the given layers and holds the includes of the files in its directory to them.
function(dravix_uses target directory)
    cmake_path(GET directory FILENAME visible)
    foreach(layer IN LISTS ARGN)
        target_link_libraries(${target} PUBLIC dravix_${layer})
        get_target_property(below dravix_${layer} DRAVIX_VISIBLE)
        list(APPEND visible ${below})
    endforeach()
    list(REMOVE_DUPLICATES visible)
    set_target_properties(${target} PROPERTIES DRAVIX_VISIBLE "${visible}")

    dravix_sources(sources ${directory})
    set(script ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
    list(JOIN visible "," visible)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DDIRECTORY=${directory} -DVISIBLE=${visible} -DFOR_WINDOWS=${WIN32} -P ${script}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources} ${script}
        COMMENT "Checking the includes of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${stamp})
endfunction()
