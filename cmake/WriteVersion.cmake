# Writes BuildVersion.cpp: VERSION, plus "git <describe>" when SOURCE_DIR is a git checkout.
# Run with cmake -P at build time; OUT is only rewritten when its text changes.
set(text "${VERSION}")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} describe --tags --always --dirty
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND NOT describe STREQUAL "")
    set(text "${VERSION} (git ${describe})")
  endif()
endif()
file(WRITE ${OUT}.new "// Written by cmake/WriteVersion.cmake at build time.\n#include \"game/data/BuildVersion.h\"\n\nconst char* buildVersion() { return \"${text}\"; }\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
