// The entities the guards ask rights on, found through stored rows: the
// row guard's declaration of tables (RowGuardTables.cpp) and the call
// guard's declaration of outside calls (CallGuardCalls.cpp) both name an
// entity through these, so a medium's library, a store's storage policy or
// a client's rights are found one way wherever a row changes or a call
// goes.  Each returns the Cover of the rights any handler asks for such a
// change (RowGuard.h); a look-up that finds no row names the problem.
//
// Thread-safety: the look-ups read through the calling thread's write
// connection (readInTurn); call them only from the guard's asking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/security/RowGuard.h"
#include "platform/security/SecurityRights.h"

namespace mm::security::rowguard {

inline const std::vector<int> kAdmin = {kRightAdminister};
inline const std::vector<int> kManageOnly = {kRightManage};
inline const std::vector<int> kAdminOrManage = {kRightAdminister, kRightManage};
inline const std::vector<int> kAdminOrMovement = {kRightAdminister, kRightMediaMovement};
inline const std::vector<int> kAnyLibraryRight = {kRightAdminister, kRightManage, kRightMediaMovement};
inline const std::vector<int> kDedupOnly = {kRightDedupOperations};
inline const std::vector<int> kDedupOrRecovery = {kRightDedupOperations, kRightDedupRecovery};

inline constexpr int64_t kShelfLibraryType = 8;

// The central server's storage configuration.
Cover storage();

// The library ID with one of RIGHTS; a shelf library's only right is media
// movement (its stored type decides).  While the media agent rule is on
// ("MMS2_CONFIG_CHECK_USER_MA_RIGHT"), its administer and manage rights are
// also covered by managing it or a media agent that controls it, as the
// library guard's media agent rule grants them.
Cover library(int64_t id, const std::vector<int>& rights);
// The library of the row of TABLE whose KEY is ID.
Cover libraryOf(const std::string& table, const std::string& key, int64_t id, const std::vector<int>& rights);
Cover libraryOfDrive(int64_t drive, const std::vector<int>& rights);
Cover libraryOfMedium(int64_t medium, const std::vector<int>& rights);
// The library of a mount path and of every mount path that shares a
// storage device with it.
Cover librariesOfMountPath(int64_t path, const std::vector<int>& rights);

// A client: manage it, as a client or as a media agent.
Cover client(int64_t id);
Cover mediaAgent(int64_t id);

// An export location: manage it (0: none, nothing to ask).
Cover exportLocation(int64_t id);
// The export location NAME names, by the one look-up of location names; a
// name that reaches no stored location names nothing to ask (a task keeps
// it as text, and whatever makes a location of it is asked then).
Cover locationNamed(const std::string& name);

// One of RIGHTS on the storage policy POLICY; while the media agent rule is
// on ("MMS2_CONFIG_CHECK_USER_MA_RIGHT"), managing any media agent of the
// policy's data paths also covers it, as the copy question grants it.
Cover storagePolicy(int64_t policy, const std::vector<int>& rights);
// A deduplication store: the storage configuration, or one of RIGHTS on its
// copy's storage policy.
Cover store(int64_t id, const std::vector<int>& rights);

// A media movement policy: manage it (0: every policy, the add right of
// policies).
Cover movementPolicy(int64_t policy);

// The entity a row names by its entity type (the console's numbering) and id.
Cover entityOfType(int64_t type, int64_t id);

}  // namespace mm::security::rowguard
