# Installation: the driver, the window-system layer, the substitute host, the
# tools and the host-interface headers, with a package configuration so that a
# host project can find_package(vistrel); `cpack -G DEB` makes a Debian package.
include(CMakePackageConfigHelpers)
# cpack installs what is built; it never builds (the install test packs a finished build).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS winsys pelk EXPORT vistrelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The driver is loaded by its host at run time: installed, and named by the package.
install(TARGETS vistrel EXPORT vistrelTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET vistrel-replay)
  install(TARGETS vistrel-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES pelk/pelk.h pelk/pelk_blocks.h pelk/pelk_test.h winsys/win32.h include/x11input.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vistrel)

set(VISTREL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vistrel)
install(EXPORT vistrelTargets NAMESPACE vistrel:: DESTINATION ${VISTREL_CMAKE_DIR})
configure_package_config_file(cmake/vistrelConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/vistrelConfig.cmake
                              INSTALL_DESTINATION ${VISTREL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vistrelConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vistrelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/vistrelConfigVersion.cmake
        DESTINATION ${VISTREL_CMAKE_DIR})

set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VENDOR "vistrel")
set(CPACK_PACKAGE_CONTACT "vistrel developers <vistrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL graphics device driver of pelk, its window-system layer and substitute host")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
