# cmake -DDIRECTORY=<folder> -DVISIBLE=<layer,...> [-DFOR_WINDOWS=1] -P CheckIncludes.cmake
#
# Fails when a file below the folder includes a layer it may not see, or a platform's own header from outside a
# win32/ or posix/ folder.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" visible "dravix,${VISIBLE}")
file(GLOB layers RELATIVE ${CMAKE_CURRENT_LIST_DIR}/../src ${CMAKE_CURRENT_LIST_DIR}/../src/*)
set(platformHeader "^(win[a-z]*|ole[a-z2]*|objbase|unknwn|shl[a-z]*|unistd|fcntl|dlfcn|dirent|pthread|sys/[a-z]+)\\.h$")

file(GLOB_RECURSE files ${DIRECTORY}/*.cpp ${DIRECTORY}/*.h)
if(FOR_WINDOWS)
    list(FILTER files EXCLUDE REGEX "/posix/")
endif()
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]*).*" "\\1" header "${line}")
        string(REGEX REPLACE "/.*" "" folder "${header}")
        if(header MATCHES "\\.\\./" OR (folder IN_LIST layers AND NOT folder IN_LIST visible))
            message(SEND_ERROR "${file} includes ${header}, which is not in a layer below it")
        elseif(header MATCHES "${platformHeader}" AND NOT file MATCHES "/(win32|posix)/")
            message(SEND_ERROR "${file} includes ${header}; go through src/platform instead")
        endif()
    endforeach()
endforeach()
