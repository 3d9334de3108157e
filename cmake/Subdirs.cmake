# Each module folder owns its CMakeLists.txt; sky_add_module_dirs() picks up those that exist.
# SKY_SKIP_DIRS (paths relative to the source root) leaves folders out of a local build.
function(sky_add_module_dirs)
  file(GLOB _subdirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _subdirs)
  file(RELATIVE_PATH _here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_d IN LISTS _subdirs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_d} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt
       AND NOT "${_here}/${_d}" IN_LIST SKY_SKIP_DIRS)
      add_subdirectory(${_d})
    endif()
  endforeach()
endfunction()
