// The media manager error codes that the media movement engine's calls
// return and keep as their last error (MMS2BaseError::getErrorCode,
// KVMMbase::GetLastError); each has a text in the error catalogue.
#pragma once

#include "platform/mmdb/EngineBase.h"

namespace mm::movement {

inline constexpr int kErrDatabase = EngineBase::kErrDatabase;  // a statement failed: getDBError gives its code
inline constexpr int kErrInvalidArgument = 4;      // an id that names nothing, a kind out of range
inline constexpr int kErrEmptyName = 11;
inline constexpr int kErrNameTooLong = 12;         // longer than its column: refused, never cut
inline constexpr int kErrInvalidExportLocation = 13;
inline constexpr int kErrExportLocationInUse = 14;  // the name of another export location
inline constexpr int kErrExportLocationReferenced = 15;
inline constexpr int kErrContainerNameInUse = 105;
inline constexpr int kErrActionCommand = 429;      // the media movement service did not take the command
inline constexpr int kErrHistoryCommand = 430;
inline constexpr int kErrPolicyNameInUse = 435;
inline constexpr int kErrRuleReferenced = 437;     // a policy uses the rule
inline constexpr int kErrContainerNotEmpty = 461;  // media are in the container
inline constexpr int kErrJobsRunning = 1031;       // media movement jobs of the policy run
inline constexpr int kErrContainerReferenced = 1420;  // a policy uses the container
inline constexpr int kErrContainerNotFound = 1657;

}  // namespace mm::movement
