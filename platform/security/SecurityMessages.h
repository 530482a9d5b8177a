// Message ids of the refusal texts of the rights checks (texts in
// platform/log/LocTextList.cpp).  Each refusal text takes the user id and
// the entity id as its arguments (the storage refusal the user id alone),
// the read-failure text the user id alone; the foreign-domain text the
// domain id alone.
#pragma once

namespace mm::security {

inline constexpr unsigned long kMsgNoAdminLibrary = 0x23000700;
inline constexpr unsigned long kMsgNoManageLibrary = 0x23000701;
inline constexpr unsigned long kMsgNoManageMediaAgent = 0x23000702;
inline constexpr unsigned long kMsgNoManageStorage = 0x23000703;
inline constexpr unsigned long kMsgRightsUnreadable = 0x23000704;
inline constexpr unsigned long kMsgNoRight = 0x23000705;
inline constexpr unsigned long kMsgNoManageClient = 0x23000720;
inline constexpr unsigned long kMsgNoMoveMedia = 0x23000721;
// A shelf library question about a library that is not one (its type is
// not 8, or it has no row): user id, library id.
inline constexpr unsigned long kMsgNotShelfLibrary = 0x23000722;
// A question about a domain other than this central server's (argument:
// the domain id as a signed long).
inline constexpr unsigned long kMsgForeignDomain = 0x23000731;

// An entity the question names that has no row, told to a user who holds
// the right on every entity of its kind (argument: the entity id): a media
// agent, a client, a library, and the media movement objects (an export
// location, a policy, a container), each by its kind.  0 for a kind without
// such a text, whose refusal stays a refusal: a kind no question here asks
// about.
inline constexpr unsigned long kMsgNoSuchMediaAgent = 0x2300075c;
inline constexpr unsigned long kMsgNoSuchClient = 0x2300075d;
inline constexpr unsigned long kMsgNoSuchMovementPolicy = 0x2300075e;
inline constexpr unsigned long kMsgNoSuchContainer = 0x23000769;
inline constexpr unsigned long kMsgNoSuchExportLocation = 0x2300076d;
inline constexpr unsigned long kMsgNoSuchLibrary = 0x230007b0;
unsigned long missingEntityMessage(int entityCode);

}  // namespace mm::security
