// The rights questions that every check asks of the rights tables, read on
// a check's read-only session.  Answers fail closed: a database error is
// reported as such and callers treat it as a refusal.
//
// Thread-safety: the functions keep no state; a session belongs to one
// thread.
#pragma once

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

// Does the user hold the right on the entity?  A row for the entity itself
// or for entity id 0 of its kind in the domain answers yes; a question about
// entity 0 is answered only by an id-0 row.  The administrator named by the
// host setting holds every right; user 0 and disabled users hold none.  On
// Error, *ERRORCODE (when given) receives the database's code.
Answer holdsEntityRight(mm::db::ReadSession& session, const EntityRightQuestion& question,
                        int* errorCode = nullptr);

// Does the user (or one of the user's enabled groups) hold CAPABILITY on the
// domain?  Same administrator and user rules as above.
Answer holdsCapability(mm::db::ReadSession& session, unsigned long userId, int capability,
                       unsigned long domainId);

}  // namespace mm::security
