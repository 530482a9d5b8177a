// CTMIronMountaisCustomerId: the customer identifiers of the off-site vault
// service (table HMIronMountainCustomerId), each with a description.
//
//   GetCustomerIdList(list, count)  every identifier, in id order.  The
//     array and its texts stay the object's: they are valid until the next
//     call of GetCustomerIdList or the object's end, which free them (callers
//     never release the array).  No identifiers: (null, 0), a success.
//   CreateCustomerId(identifier, description, newId, tran)
//   UpdateCustomerId(id, identifier, description, tran)
//   DeleteCustomerId(id, tran, deleted)  with DELETED (when given) the
//     identifier the row stored, read by the statement that deletes it
// A null description stores none.  Refused, nothing written: an empty
// identifier (kErrEmptyName), one over 259 bytes (kErrNameTooLong: never
// cut), an id that names no identifier (kErrInvalidArgument).
// Results and transactions: EngineBase.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mmdb/EngineBase.h"

struct HMIronMountainCustomerId_t {
  int id = 0;
  char customerId[260] = {};
  char* description = nullptr;  // null when the identifier has none
};

class CTMIronMountaisCustomerId : public EngineBase {
 public:
  explicit CTMIronMountaisCustomerId(MMDebug& debug) : EngineBase(debug) {}

  int GetCustomerIdList(HMIronMountainCustomerId_t*& list, int& count);
  int CreateCustomerId(const char* identifier, const char* description, int& newId, DBtran* tran);
  int UpdateCustomerId(int id, const char* identifier, const char* description, DBtran* tran);
  int DeleteCustomerId(int id, DBtran* tran, std::string* deleted = nullptr);

 private:
  bool checkIdentifier(const char* tag, const char* identifier);
  bool exists(const char* tag, int id);

  std::vector<HMIronMountainCustomerId_t> m_list;
  std::vector<std::unique_ptr<char[]>> m_descriptions;
};
