// The rights questions that every check asks of the rights tables, read on
// a check's read-only session.  Answers fail closed: a database error is
// reported as such and callers treat it as a refusal.  A yes given during a
// writing request is remembered for it and asked again whenever it takes
// the write turn back (GrantedRights.h).
//
// Thread-safety: the functions keep no state; a session belongs to one
// thread.
#pragma once

#include <initializer_list>

namespace mm::db {
class ReadSession;
}

namespace mm::security {

enum class Answer { Yes, No, Error };

struct EntityRightQuestion {
  unsigned long userId = 0;
  int right = 0;
  int entityCode = 0;
  unsigned long entityId = 0;  // 0: the right on the whole domain
  unsigned long domainId = 0;  // 0: the local Domion
  bool throughGroups = true;   // rights of the user's enabled groups count
};

// The domain rule that every question below applies first, for every user
// (the administrator too): a domain other than this central server's
// (isLocalDomain) answers No, and so does an entity that is not one of this
// domain's, i.e. a non-zero id without a row in the table of its kind
// (entityInDomain).

// Is ENTITYCODE/ENTITYID an entity this central server keeps?  Id 0 (the
// whole domain) is; a media agent by its APP_Client or MMHost row, a client
// by its APP_Client row, a library by MMLibrary, a storage policy by archGroup, an export location by
// MMExportLocation, a media movement policy by HMPolicy, a container by
// MMContainer; an entity code of another kind never is.
Answer entityInDomain(mm::db::ReadSession& session, int entityCode, unsigned long entityId, int* errorCode = nullptr);

// Does the user hold the right on the entity?  A row for the entity itself
// or for entity id 0 of its kind in the domain answers yes; a question about
// entity 0 is answered only by an id-0 row.  The administrator named by the
// host setting holds every right; user 0 and disabled users hold none.  On
// Error, *ERRORCODE (when given) receives the database's code.
Answer holdsEntityRight(mm::db::ReadSession& session, const EntityRightQuestion& question,
                        int* errorCode = nullptr);

// The rights rows alone of holdsEntityRight's question: the administrator
// and user rules and the domain asked, not whether the entity still has its
// row.  What a granted question is asked again as (GrantedRights.h): an
// entity the request itself removed since keeps the right it was granted.
Answer entityRightHeld(mm::db::ReadSession& session, const EntityRightQuestion& question, int* errorCode = nullptr);

// Does the user (or one of the user's enabled groups) hold CAPABILITY on the
// domain?  Same domain, administrator and user rules as above.
Answer holdsCapability(mm::db::ReadSession& session, unsigned long userId, int capability,
                       unsigned long domainId);

// The same question, not remembered as granted: what the row guard
// (RowGuard.h) asks, in the turn that is about to commit.
Answer capabilityHeld(mm::db::ReadSession& session, unsigned long userId, int capability, unsigned long domainId);

// Does the user (or one of the user's enabled groups) hold any right at the
// scope of the whole domain: an entity right on entity id 0 of any kind, or
// any capability, in DOMAINID (0: the local Domion)?  Same domain,
// administrator and user rules as above.
Answer holdsAnyDomainRight(mm::db::ReadSession& session, unsigned long userId, unsigned long domainId);

// Gives the user RIGHTS on the entity ENTITYCODE/ENTITYID of the local
// Domion: one SecEntityRights row per right not held by such a row already,
// written on the thread's write connection (inside its open transaction when
// there is one).  Fails closed, writing nothing: user 0, or a user without an
// enabled SecUsers row, gets kErrRefused (-4); a database error its code.
// The administrator holds every right already: 0, nothing written.
int grantEntityRights(unsigned long userId, int entityCode, unsigned long entityId, std::initializer_list<int> rights);

}  // namespace mm::security
