// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the test is built with the address sanitizer, which reserves more address space than
// a user's memory limit allows, so tests that set such a limit leave it out there.
#pragma once

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace testing_support
