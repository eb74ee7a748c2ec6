# One interface target that every Velmora target links: language level,
# warnings and the Qt macros, so all code is compiled the same way.
add_library(velmora_common INTERFACE)
target_compile_features(velmora_common INTERFACE cxx_std_20)
target_compile_options(velmora_common INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers
  # A unity build includes each source into a generated one, so a coroutine
  # frame holding a type of the source's anonymous namespace looks to GCC as
  # if it came from a header; the warning is about headers only.
  -Wno-subobject-linkage
  # Every function starts on a cache line of its own. Without it a hot loop's
  # speed follows where unrelated changes push it in the library: the same
  # grouping of a year of bills ran 1.3 or 2.0 times a plain loop from one
  # build to the next.
  -falign-functions=64
  $<$<BOOL:${VELMORA_WERROR}>:-Werror>)
target_compile_definitions(velmora_common INTERFACE
  QT_DISABLE_DEPRECATED_BEFORE=0x060400
  QT_NO_FOREACH)

option(VELMORA_WERROR "Treat warnings as errors" OFF)

# A checking build: address and undefined-behaviour sanitizers on every
# target (the application library is shared, so the link needs them too).
# GCC leaves real-to-integer overflow out of "undefined"; it is named here
# because numbers from answers and settings reach such conversions.
option(VELMORA_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(VELMORA_SANITIZE)
  set(VELMORA_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer)
  target_compile_options(velmora_common INTERFACE ${VELMORA_SANITIZE_FLAGS})
  target_link_options(velmora_common INTERFACE ${VELMORA_SANITIZE_FLAGS})
endif()
