// EvSecurityMgr: the rights-check context of one request.
//
// A check reads the rights tables through a read session of its own: inside
// the thread's write transaction when the handler holds one (so it sees the
// rights the request has just written), else on a read-only connection with
// one read transaction from its first question until it is destroyed.  A
// check never changes anything and never blocks a handler's write
// transaction; several checks may be alive at once on one thread.  Every question fails closed: no matching right, a session that
// could not be opened and a database error all answer no, and
// getResponseString then explains the refusal in the check's locale (the top
// 16 bits of the sequence number given to the constructor).
//
// The domain rule: every question about an entity or a domain answers no
// when the domain asked is not this central server's own (0 or the local
// Domion), with the foreign-domain text as the reason, and no when the
// entity asked (id other than 0) is not one this domain keeps (RightsQuery.h).
// A user who holds the right asked on every entity of the kind (the
// administrator among them) would see such an entity if it had a row: the
// reason then says it does not exist.  Any other user is told of the right
// refused, so an answer never tells who may not see it which ids exist.
// A right held in another domain therefore never passes here, whoever asks.
// No question here is about another domain on purpose: one that a request
// must ask goes through a function named for it (README.md lists them).
//
// Ownership and thread-safety: a check lives on the stack of one handler
// call and is used by the thread that built it.  Not copyable.
#pragma once

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/net/EvReturnData.h"
#include "platform/security/RightsQuery.h"

class EvSecurityMgr : public EvReturnData {
 public:
  explicit EvSecurityMgr(long long sequenceNumber);
  ~EvSecurityMgr() override;

  // The Domion that a domain id of 0 names (2).
  long long getLocalDomionId() const { return m_localDomionId; }

  // May the user manage the media agent (right 10 on entity 0x800, by the
  // media agent's client id)?  Media agent 0 asks for the right on every
  // media agent of the domain.
  bool canManageMediaAgent(unsigned long userId, unsigned long domainId, unsigned long mediaAgentId);
  // May the user manage (right 10) / administer the library (entity 0x801)?
  bool canManageLibrary(unsigned long userId, unsigned long domainId, unsigned long libraryId);
  // May the user manage the client (right 10 on entity 0x806, by client id):
  // rename it, change its registry keys or its data interface pairs?  Client
  // 0 asks for the right on every client of the domain.
  bool canManageClient(unsigned long userId, unsigned long domainId, unsigned long clientId);
  bool canAdminLibrary(unsigned long userId, unsigned long domainId, unsigned long libraryId);
  // May the user manage a media agent of the storage policy STORAGEPOLICYID
  // (archGroup.id)?  Granted (1) when the user holds the manage right on one
  // of the media agents of the data paths of the policy's copies (MMDataPath
  // HostClientId), the media agent rule of the deduplication requests; 0
  // otherwise: a policy without a data path, a foreign domain and a failed
  // read all refuse.
  int canManageMediaAgentForSP(unsigned long userId, unsigned long domainId, unsigned long storagePolicyId);

  // Does the user hold RIGHT on the entity ENTITYCODE/ENTITYID of domain
  // SCOPE (0: the local Domion)?  With THROUGHGROUPS the rights of the user's
  // groups count too.  INHERIT and the six parent ids name a parent scope,
  // which these rights do not have: INHERIT changes nothing, and a non-zero
  // parent id is refused (answers no) rather than ignored.
  bool userHasRight(unsigned long userId, int right, bool inherit, int entityCode, unsigned long entityId,
                    unsigned long parent1, unsigned long parent2, unsigned long parent3, unsigned long parent4,
                    unsigned long parent5, unsigned long parent6, unsigned long scope, bool throughGroups);

  // Why the last question was answered no, in the check's locale; empty
  // before any refusal.
  const char* getResponseString() const { return m_response.c_str(); }
  // After a question answered no: true when it was answered so because
  // the rights could not be read (a database error, a session that did not
  // open), so nothing was decided; a caller answers it as the failure it
  // is, never as a right the user lacks.
  bool readFailed() const { return m_readFailed; }
  // After a question answered no: true when it was answered so because the
  // entity asked has no row, told to a user who holds the right asked on
  // every entity of its kind (the domain rule above): no right of his was
  // refused, and a caller raises no refusal alert for it.
  bool entityMissing() const { return m_entityMissing; }

  // The locale id of the check's texts.
  unsigned long getLocaleId() const { return m_localeId; }
  // 0 when the check's session opened, else its error code (every question
  // then answers no).
  int getStatus() const { return m_status; }

 protected:
  // Asks Q; on no, sets the response text from message REFUSALID with the
  // user id and ENTITYID (or the foreign-domain text, or the read-failure
  // text on a database error).
  bool ask(const mm::security::EntityRightQuestion& q, unsigned long refusalId);
  // True when DOMAINID is this central server's domain; else false with the
  // foreign-domain text as the response text.
  bool asksLocalDomain(unsigned long domainId);
  // Sets the response text of a refusal: message REFUSALID with the user id
  // and ENTITYID (the read-failure text with the user id on a database error).
  void refuse(mm::security::Answer answer, unsigned long refusalId, unsigned long userId,
              unsigned long entityId);
  // The same for a refusal text that names the user alone.
  void refuseNamingUser(mm::security::Answer answer, unsigned long refusalId, unsigned long userId);
  // After Q was answered no: Yes, with the text that says so as the
  // response text, when Q's entity has no row and the user holds Q's right
  // on every entity of its kind (see the domain rule above); Error when
  // either read failed (the caller refuses as a read failure, never as a
  // missing right); No, nothing set, otherwise.
  mm::security::Answer refuseAsMissing(const mm::security::EntityRightQuestion& q);
  mm::db::ReadSession& session() { return m_session; }

 private:
  int m_status = 0;
  bool m_readFailed = false;
  bool m_entityMissing = false;
  long long m_localDomionId;
  unsigned long m_localeId;
  std::string m_response;
  mm::db::ReadSession m_session;
};
