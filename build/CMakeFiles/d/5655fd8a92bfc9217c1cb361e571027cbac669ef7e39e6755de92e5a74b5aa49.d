src/platform/platform_autogen/timestamp: \
  /work/main/src/platform/CMakeLists.txt \
  /work/main/src/platform/cursor.cpp \
  /work/main/src/platform/cursor.h \
  /work/main/src/platform/db.cpp \
  /work/main/src/platform/db.h \
  /work/main/src/platform/launch.cpp \
  /work/main/src/platform/launch.h \
  /work/main/src/platform/msgbox.cpp \
  /work/main/src/platform/msgbox.h \
  /work/main/src/platform/profile.cpp \
  /work/main/src/platform/profile.h \
  /work/main/src/platform/twips.cpp \
  /work/main/src/platform/twips.h \
  /usr/bin/cmake
