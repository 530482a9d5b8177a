// The element records of an alert's lists: its event messages and its
// information-management phase details.
//
// Thread-safety: value types.
#pragma once

#include <cstdint>
#include <string>

// One event message of an alert: message id, value, kind (14 a comment
// value, 11 a text argument), sequence number, and a text.
struct AlertEventMsg {
  int64_t messageId = 0;
  int64_t value = 0;
  int64_t kind = 0;
  int64_t sequenceNumber = 0;
  std::string text;

  bool operator==(const AlertEventMsg&) const = default;
};

// One phase detail of an information-management alert.
struct InfoManagementPhaseDetails {
  int32_t phase = 0;
  std::string text;
  int64_t value1 = 0;
  int64_t value2 = 0;
  int64_t value3 = 0;

  bool operator==(const InfoManagementPhaseDetails&) const = default;
};
