// EvSecurityNew: the entity-permission checker that writes.
//
// Unlike the EvSecurityMgr checks it works on the thread's write connection:
// its TranWrapper opens a transaction of its own when given none (a
// savepoint inside the thread's open transaction, if any) and commits it
// when the checker is destroyed.
//
// hasPermissionForUserOnEntity answers whether a user holds a right on an
// entity of one of two types:
//   type 11  a media agent, by its client id (entity code 0x800);
//   type 18  a storage policy copy (archGroupCopy.id), asked on the storage
//            policy it belongs to (entity code 0x802); a copy without a row
//            is refused.
// Right 0 asks whether the user may see the entity (SecVisibleMediaAgents,
// SecVisibleStoragePolicies: the rule every list filtered by user shares);
// any other right is that RightId of SecEntityRights (RightsQuery.h: an
// entity id 0 is answered only by a row for the whole domain).  The
// questions are about the local domain only: a media agent that is no
// client or media agent kept here (an entity outside it) is refused
// whatever the right.  Another type, or a non-zero value among the eight
// trailing integers (parent scopes, which these rights do not have), is
// refused rather than ignored.
//
// Ownership and thread-safety: lives on the stack of one handler call, used
// by the thread that built it.  Not copyable.
#pragma once

#include <string>

#include "platform/db/DBtran.h"
#include "platform/log/EvEvent.h"

class EvSecurityNew {
 public:
  // TRANSACTION: the caller's transaction, or null for one of its own.
  EvSecurityNew(DBtran* transaction, int localeId);
  virtual ~EvSecurityNew();
  EvSecurityNew(const EvSecurityNew&) = delete;
  EvSecurityNew& operator=(const EvSecurityNew&) = delete;

  // Entity types of hasPermissionForUserOnEntity.
  static constexpr int kTypeMediaAgent = 11;
  static constexpr int kTypeStoragePolicyCopy = 18;
  // The right that asks whether the user may see the entity.
  static constexpr int kRightSee = 0;

  // Sets ALLOWED when USER holds RIGHT on the entity TYPE/ID (see above).
  // Returns 0 when the question was answered (ALLOWED true or false; on a
  // refusal getUTF8ErrorMessage gives the reason in the checker's locale),
  // else the database's error code with ALLOWED false.
  int hasPermissionForUserOnEntity(bool& allowed, int right, int user, int type, int id, int parent1, int parent2,
                                   int parent3, int parent4, int parent5, int parent6, int parent7, int parent8);

  // Gives USER, the creator of the storage policy POLICYID (archGroup.id),
  // the rights the library asks on a storage policy: manage (10),
  // deduplication operations (226) and recovery operations (4)
  // (mm::security::grantEntityRights: nothing for a user who may hold no
  // right, refused).  Written in the thread's open transaction, so TRAN,
  // the caller's, undoes them with its rollback.  CHECK, the media agent
  // rule of the caller, is accepted as callers pass it: the creator's
  // rights do not depend on it.  0, kErrRefused (-4) for a user who may
  // hold no right, 100 when the policy has no row, or a database error.
  int setStoragePolicyCreatorPermissions(unsigned long userId, long long policyId, bool check, DBtran* tran);

  // A copy of the reason of the last refusal (UTF-8); empty before any.
  std::string getUTF8ErrorMessage() const { return m_error; }
  // What ensuring the transaction returned at construction (0: open).
  int getTranStatus() const { return m_tranStatus; }

 private:
  // Keeps the refusal text of MESSAGEID for USER and ENTITY.
  void refuse(unsigned long messageId, int user, int entity);
  // Keeps the text of USER's rights that could not be read.
  void refuseUnreadable(int user);

  int m_tranStatus = 0;
  int m_localeId;
  std::string m_error;
  EvEvent m_event;
  TranWrapper m_tran;
};
