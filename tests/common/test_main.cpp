#include <gtest/gtest.h>

#include "platform/engine/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console echo only adds noise.
  engine::Debug::SetConsoleEcho(false);
  return RUN_ALL_TESTS();
}
