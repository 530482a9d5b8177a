// The rights questions a writing request was granted, handed to the data
// layer's ledger (platform/db/RequestGrants.h) so that they are asked again
// whenever the request takes the write turn back.  The rights layer calls
// these at each yes it gives (RightsQuery.cpp, and the visibility questions
// of EvVisibilityCheck and EvSecurityNew); nothing else needs to.
//
// Each question is asked again as it was asked, on a session of its own,
// with one difference: an entity right is asked of the rights rows alone
// (entityRightHeld), since an entity the request itself removed meanwhile
// has lost no right.  A question no longer answered yes stops the request
// with the refusal text its check gives (the right on a library, media
// agent, client, the storage configuration, or "the required right on
// entity"), in the default locale.
//
// Thread-safety: the calling thread's request only.
#pragma once

#include <cstdint>
#include <string>

namespace mm::security {

struct EntityRightQuestion;

// The refusal text of the entity right RIGHT on ENTITYCODE/ENTITYID missing
// to USERID, as the check of its kind words it (the right on a library,
// media agent, client, or "the required right on entity"), and of the
// capability CAPABILITY: what a question asked again, or the row guard
// (RowGuard.h), answers a right that does not hold with.
std::string entityRefusalText(int right, int entityCode, unsigned long userId, unsigned long entityId);
std::string capabilityRefusalText(int capability, unsigned long userId);
// "The rights of user [%lu] could not be read.": a question that could not
// be answered, which decides nothing and refuses.
std::string rightsUnreadableText(unsigned long userId);

void rememberEntityRight(const EntityRightQuestion& question);
void rememberCapability(unsigned long userId, int capability, unsigned long domainId);
void rememberAnyDomainRight(unsigned long userId, unsigned long domainId);

// A visibility question answered yes: SQL (a query over a SecVisible view
// or a capability table, giving a row when USER may see the entity ID) is
// asked again as it stands.
void rememberVisible(const char* sql, int64_t user, int64_t id);

}  // namespace mm::security
