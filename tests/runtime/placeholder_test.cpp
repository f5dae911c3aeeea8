/*
 * Checks an error stop's whole message: padded module name and four-digit hexadecimal address
 * parts.
 */
#include <gtest/gtest.h>
#include "runtime/error_stop.h"
TEST(ErrorStop, PadsModuleName) {
  runtime::ErrorStopped s{runtime::RunError::FileNotFound, runtime::Module::ZUBPAL, 0x1A2B, 0x00FF};
  EXPECT_EQ(s.Message(), "\nFile not found in module ZUBPAL   at address 1A2B:00FF\n");
}
