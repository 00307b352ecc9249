# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "RelWithDebInfo")
  file(REMOVE_RECURSE
  "src/app/CMakeFiles/orlimbra_autogen.dir/AutogenUsed.txt"
  "src/app/CMakeFiles/orlimbra_autogen.dir/ParseCache.txt"
  "src/app/orlimbra_autogen"
  "src/catalogue/CMakeFiles/catalogue_autogen.dir/AutogenUsed.txt"
  "src/catalogue/CMakeFiles/catalogue_autogen.dir/ParseCache.txt"
  "src/catalogue/catalogue_autogen"
  "src/platform/CMakeFiles/platform_autogen.dir/AutogenUsed.txt"
  "src/platform/CMakeFiles/platform_autogen.dir/ParseCache.txt"
  "src/platform/platform_autogen"
  "tests/CMakeFiles/testsupport_autogen.dir/AutogenUsed.txt"
  "tests/CMakeFiles/testsupport_autogen.dir/ParseCache.txt"
  "tests/catalogue/CMakeFiles/tst_startup_autogen.dir/AutogenUsed.txt"
  "tests/catalogue/CMakeFiles/tst_startup_autogen.dir/ParseCache.txt"
  "tests/catalogue/tst_startup_autogen"
  "tests/platform/CMakeFiles/tst_db_autogen.dir/AutogenUsed.txt"
  "tests/platform/CMakeFiles/tst_db_autogen.dir/ParseCache.txt"
  "tests/platform/CMakeFiles/tst_profile_autogen.dir/AutogenUsed.txt"
  "tests/platform/CMakeFiles/tst_profile_autogen.dir/ParseCache.txt"
  "tests/platform/tst_db_autogen"
  "tests/platform/tst_profile_autogen"
  "tests/testsupport_autogen"
  "tools/CMakeFiles/mkcatalogue_autogen.dir/AutogenUsed.txt"
  "tools/CMakeFiles/mkcatalogue_autogen.dir/ParseCache.txt"
  "tools/mkcatalogue_autogen"
  )
endif()
