// KVClientGroup: one client group, a row of APP_ClientGroup, named by its id
// or by its name (compared without regard to case).
//
// Results: 0 on success; 100 when no such group exists; another code on a
// database error, with getErrorString giving the reason.  Out values are
// untouched on failure.  Reads run on the thread's open transaction when
// there is one.
// Thread-safety: one object per thread.  Not copyable.
#pragma once

#include <string>

class KVClientGroup {
 public:
  explicit KVClientGroup(int groupId) : groupId_(groupId) {}
  // The group named NAME; this database holds one domain, so DOMIONID is
  // not read.
  KVClientGroup(int domionId, const char* name) : byName_(true), name_(name ? name : "") { (void)domionId; }
  KVClientGroup(const KVClientGroup&) = delete;
  KVClientGroup& operator=(const KVClientGroup&) = delete;

  // The group's id and name (APP_ClientGroup.id, name).  CONTEXT may be null.
  int getClientGroupId(int& id, void* context);
  int getName(std::string& name, void* context);

  const char* getErrorString() const { return error_.c_str(); }

 private:
  int read(int& id, std::string& name);

  int groupId_ = 0;
  bool byName_ = false;
  std::string name_;
  std::string error_;
};
