# CMake generated Testfile for 
# Source directory: /work/main/tests/catalogue
# Build directory: /work/main/build/tests/catalogue
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_startup]=] "/work/main/build/testbin/tst_startup")
set_tests_properties([=[tst_startup]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=/work/main/build/xdg-runtime;QT_LOGGING_RULES=qt.qpa.*=false" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;16;add_test;/work/main/tests/catalogue/CMakeLists.txt;1;orl_add_test;/work/main/tests/catalogue/CMakeLists.txt;0;")
