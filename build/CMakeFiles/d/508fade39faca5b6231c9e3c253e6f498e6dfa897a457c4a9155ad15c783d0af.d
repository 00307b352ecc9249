tools/mkcatalogue_autogen/timestamp: \
  /work/main/tools/CMakeLists.txt \
  /work/main/tools/mkcatalogue.cpp \
  /usr/bin/cmake
