// The vocabulary of the rights tables (db/sqlite/schema/main/SecRights.sql):
// rights, entity codes, capabilities and principal kinds.
#pragma once

namespace mm::security {

// The Domion (central server) that a domain id of 0 names.
inline constexpr long long kLocalDomionId = 2;

// Rights held on one entity (SecEntityRights.RightId).
inline constexpr int kRightAdminister = 1;  // administer a library
inline constexpr int kRightManage = 10;     // manage a library, a media agent, a client, a media
                                            // movement policy, an export location or a container
// Media movement on a library (export, haul, shelf): a right of our own
// numbering, kept apart from manage (10) so that moving media out of a
// library can be granted without the right to change it.
inline constexpr int kRightMediaMovement = 20;
// Rights on a storage policy that the deduplication requests ask of one of
// its copies (EvSecurityNew, entity type 18, answered on the policy):
// deduplication operations (add, extend, update or move the copy's stores)
// and recovery operations (reconstruct a deduplication database, mark its
// partitions for recovery).
inline constexpr int kRightDedupOperations = 226;
inline constexpr int kRightDedupRecovery = 4;

// Entity codes (SecEntityRights.EntityCode).
inline constexpr int kEntityMediaAgent = 0x800;  // by the media agent's client id
inline constexpr int kEntityLibrary = 0x801;     // by library id
inline constexpr int kEntityStoragePolicy = 0x802;   // by storage policy id (archGroup.id)
inline constexpr int kEntityExportLocation = 0x803;  // by export location id
// Entity codes of our own numbering for the media movement objects that
// have no code of the rights service: a policy (HMPolicy.PolicyId) and a
// container (MMContainer.ContainerId).
inline constexpr int kEntityMovementPolicy = 0x804;
inline constexpr int kEntityContainer = 0x805;
// A client computer (APP_Client.id), of our numbering too: the right to
// manage a client is kept apart from the right on it as a media agent.
inline constexpr int kEntityClient = 0x806;

// Capabilities held on a whole domain (SecCapabilities.Capability).
inline constexpr int kCapabilityManageStorage = 1;  // the central server's storage configuration

// Principal kinds (PrincipalType).
inline constexpr int kPrincipalUser = 1;
inline constexpr int kPrincipalGroup = 2;

// The host setting naming the administrator user, who holds every right.
// Unset or 0: there is none.  Only the host writes host settings.
inline constexpr const char* kAdministratorSetting = "AdminUserId";

// A domain id as the rights tables hold it: 0 names the local Domion.
inline long long effectiveDomain(unsigned long domainId) {
  return domainId == 0 ? kLocalDomionId : static_cast<long long>(domainId);
}

// Does DOMAINID name this central server's own domain (0 or the local
// Domion)?  Every entity kept here belongs to it: the rights questions
// answer no for any other domain, whatever the rights tables hold for it.
inline bool isLocalDomain(unsigned long domainId) { return effectiveDomain(domainId) == kLocalDomionId; }

}  // namespace mm::security
