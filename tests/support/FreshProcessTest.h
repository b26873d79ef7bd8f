#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/ProcessState.h"

namespace korvix::testing {

// Each test starts, and leaves, the process as a fresh one has it: the main run loop empty
// at time 0 and every process-wide store the program made put back (the application, the
// device's settings, its position, the outboxes, the cookies, ...).
class FreshProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  static void resetAll() { platform::foundation::resetProcessState(); }
};

}  // namespace korvix::testing
