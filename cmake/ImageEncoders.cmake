# dravix_image_encoders(<target> <kit folder>)
#
# PNG, GIF and JPEG come from libpng, giflib and libjpeg-turbo. A Windows build that lacks one of them uses the Windows
# Imaging Component for all three. The sources of the side that is not used are left out.
function(dravix_image_encoders target kit)
    if(WIN32)
        set(need QUIET)
    else()
        set(need REQUIRED)
    endif()
    find_package(PNG ${need})
    find_package(GIF ${need})
    find_package(JPEG ${need})

    if(PNG_FOUND AND GIF_FOUND AND JPEG_FOUND)
        target_link_libraries(${target} PRIVATE PNG::PNG GIF::GIF JPEG::JPEG)
        file(GLOB unused ${kit}/win32/*)
    else()
        target_link_libraries(${target} PRIVATE windowscodecs)
        file(GLOB unused ${kit}/libraries/*)
    endif()
    set_source_files_properties(${unused} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()
