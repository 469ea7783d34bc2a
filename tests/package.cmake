# The Debian package built from this build folder by cpack, unpacked and run. Only where
# dpkg-deb is (the package needs dpkg-shlibdeps too; scripts/install-deps brings both). Not in
# sanitizer builds: their binaries never ship, and packing them takes minutes.
find_program(DPKG_DEB_COMMAND dpkg-deb)
if(DPKG_DEB_COMMAND AND TARGET client-terminal AND TARGET demo-server
   AND NOT TERMINAL_ASAN AND NOT TERMINAL_TSAN)
  terminal_test(TestInstalledPackage SOURCES TestInstalledPackage.cpp
    LIBS terminal_base demo_server_test_support
    LABELS package
    TIMEOUT 180
    COST 60)
  add_dependencies(TestInstalledPackage client-terminal)
  target_compile_definitions(TestInstalledPackage PRIVATE CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake" DPKG_DEB_COMMAND="${DPKG_DEB_COMMAND}")
endif()
