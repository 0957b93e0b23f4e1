// The messages that a test caught on standard error.
#ifndef GRIDWEAVE_TESTS_CAPTURED_MESSAGES_H_
#define GRIDWEAVE_TESTS_CAPTURED_MESSAGES_H_

#include <gtest/gtest.h>

#include <string>

#include "files/message.h"

/// What standard error got since testing::internal::CaptureStderr: the
/// message lines gathered for it written first, as a run writes them
/// after each input.
inline std::string capturedMessages() {
  flushMessages();
  return testing::internal::GetCapturedStderr();
}

#endif  // GRIDWEAVE_TESTS_CAPTURED_MESSAGES_H_
