#pragma once
// TAVRIX_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer (`make sanitize`, the fuzz
// targets). Such a build reserves terabytes of address space for its shadow memory and
// ends the process on a failed allocation, so a test that makes memory run out under an
// address-space limit cannot run there.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIX_ADDRESS_SANITIZER 1
#endif
#endif
