# CMake generated Testfile for 
# Source directory: /work/main/tests/platform
# Build directory: /work/main/build/tests/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_db]=] "/work/main/build/testbin/tst_db")
set_tests_properties([=[tst_db]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=/work/main/build/xdg-runtime;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;16;add_test;/work/main/tests/platform/CMakeLists.txt;1;orl_add_test;/work/main/tests/platform/CMakeLists.txt;0;")
add_test([=[tst_profile]=] "/work/main/build/testbin/tst_profile")
set_tests_properties([=[tst_profile]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=/work/main/build/xdg-runtime;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;16;add_test;/work/main/tests/platform/CMakeLists.txt;2;orl_add_test;/work/main/tests/platform/CMakeLists.txt;0;")
