// Links the packed bundle (made from data/bundle.zst at build time) into the
// library with the assembler's .incbin, so that the bytes never pass through
// the C++ compiler.
#include "lib/textmate/embedded_bundle.h"

#ifndef ZARVO_TEXTMATE_BUNDLE_PATH
#error "ZARVO_TEXTMATE_BUNDLE_PATH must name the packed bundle"
#endif

#define ZARVO_TEXTMATE_STR2(x) #x
#define ZARVO_TEXTMATE_STR(x) ZARVO_TEXTMATE_STR2(x)

asm(".section .rodata\n"
    ".balign 16\n"
    ".local zarvo_textmate_bundle_begin\n"
    "zarvo_textmate_bundle_begin:\n"
    ".incbin \"" ZARVO_TEXTMATE_STR(ZARVO_TEXTMATE_BUNDLE_PATH) "\"\n"
                                                                ".local zarvo_textmate_bundle_end\n"
                                                                "zarvo_textmate_bundle_end:\n"
                                                                ".byte 0\n"
                                                                ".previous\n");

extern "C" const char zarvo_textmate_bundle_begin[];
extern "C" const char zarvo_textmate_bundle_end[];

namespace textmate {

std::string_view builtin_bundle() {
  return {zarvo_textmate_bundle_begin,
          static_cast<std::size_t>(zarvo_textmate_bundle_end - zarvo_textmate_bundle_begin)};
}

} // namespace textmate
