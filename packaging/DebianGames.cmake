# Run by CPack on the staged tree before it is packed: Debian keeps games' binaries in
# /usr/games, and the binaries find their content from there just as from bin/.
file(GLOB binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(binaries)
  file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games")
  foreach(b ${binaries})
    get_filename_component(name "${b}" NAME)
    file(RENAME "${b}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
