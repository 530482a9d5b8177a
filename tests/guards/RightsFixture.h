// A small rights database shared by the guard tests: users, groups, entity
// rights, capabilities and library controllers, each row there to show one
// rule of the rights checks.
#pragma once

#include <string>

#include "support/TestDb.h"

namespace mm::test {

// Users: 1 alice, 2 bob, 3 carol (disabled), 4 dave (group 10), 5 erin
// (group 11, disabled), 6 frank (no rights).
enum : unsigned long { kAlice = 1, kBob = 2, kCarol = 3, kDave = 4, kErin = 5, kFrank = 6 };

class RightsDb {
 public:
  explicit RightsDb(TestDb& db) : m_db(db) {}

  void addUser(long long id, const std::string& name, bool enabled = true) {
    m_db.insert("SecUsers", {{"UserId", int64_t{id}}, {"UserName", name}, {"Enabled", int64_t{enabled}}});
  }
  void addGroup(long long id, const std::string& name, bool enabled, long long member) {
    m_db.insert("SecUserGroups", {{"GroupId", int64_t{id}}, {"GroupName", name}, {"Enabled", int64_t{enabled}}});
    m_db.insert("SecGroupMembers", {{"GroupId", int64_t{id}}, {"UserId", int64_t{member}}});
  }
  // PRINCIPAL: 1 user, 2 group.
  void grant(int principal, long long id, int right, int entityCode, long long entityId, long long domain = 2) {
    m_db.insert("SecEntityRights", {{"PrincipalType", int64_t{principal}},
                                    {"PrincipalId", int64_t{id}},
                                    {"RightId", int64_t{right}},
                                    {"EntityCode", int64_t{entityCode}},
                                    {"EntityId", int64_t{entityId}},
                                    {"DomainId", int64_t{domain}}});
  }
  void grantCapability(int principal, long long id, int capability, long long domain = 2) {
    m_db.insert("SecCapabilities", {{"PrincipalType", int64_t{principal}},
                                    {"PrincipalId", int64_t{id}},
                                    {"DomainId", int64_t{domain}},
                                    {"Capability", int64_t{capability}}});
  }
  // Entities kept here: a library row, a client row (which a media agent's
  // client id names too).  The rights checks answer no for an entity
  // without its row.
  void addLibrary(long long id, int type = 1) {
    m_db.insert("MMLibrary", {{"LibraryId", int64_t{id}}, {"LibraryName", "lib" + std::to_string(id)},
                              {"LibraryTypeId", int64_t{type}}});
  }
  void addClient(long long id) { m_db.insert("APP_Client", {{"id", int64_t{id}}, {"name", "c" + std::to_string(id)}}); }
  void addController(long long libraryId, long long clientId) {
    m_db.insert("MMLibraryController", {{"LibraryId", int64_t{libraryId}}, {"ClientId", int64_t{clientId}}});
  }
  void setParam(const std::string& name, long long value) {
    m_db.insert("MMConfigs", {{"name", name}, {"value", int64_t{value}}});
  }

  // The standard population described above.
  void populate();

 private:
  TestDb& m_db;
};

}  // namespace mm::test
