// Subclient: one sub-client (application) of a client, a row of
// APP_Application named by its id, and its named attributes (APP_SubClientProp
// rows, attrName and attrVal).  Members are added by the handlers that call
// them.
//
// The VSS snapshot destination of a sub-client (the volume its snapshots go
// to) is its attribute kVSSDestinationAttribute; a sub-client has one at
// most.
//
// Results: 0 on success; 100 when the sub-client has no row; another code on
// a database error, with getErrorString giving the reason.  Writes run on the
// thread's open transaction when there is one (TRAN, once started, is that
// transaction), else in autocommit.
// Thread-safety: one object per thread.  Not copyable.
#pragma once

#include <string>

class DBtran;

class Subclient {
 public:
  static constexpr const char* kVSSDestinationAttribute = "VSS Snapshot Destination";

  explicit Subclient(int subclientId) : id_(subclientId) {}
  Subclient(const Subclient&) = delete;
  Subclient& operator=(const Subclient&) = delete;

  // Makes VOLUME (null: the empty text) the sub-client's VSS snapshot
  // destination, replacing the one it had.
  int setVSSDestination(const char* volume, DBtran* tran);
  // VOLUME becomes the sub-client's VSS snapshot destination ("" when it has
  // none set).  Reads only.
  int getVSSDestination(std::string& volume, DBtran* tran);

  const char* getErrorString() const { return error_.c_str(); }

 private:
  int id_;
  std::string error_;
};
