// Native body of the procedure MMS2CloneHaulMarkPolicy: copies media
// movement policy ?1 under the new name ?2, with the links to its rules
// (HMPolicyToRule: the copy uses the same rules) and to its storage policy
// copies (HMPolicyToCopy).  Every other column of the policy row is copied
// as it stands.  One row (errorCode, errorString, newPolicyId): (0, "", the
// new id), or a refusal with nothing written:
//   1  the policy does not exist;
//   2  another policy already has the name (compared without regard to case);
//   3  the name is empty or longer than the 512 characters a name holds.
// It runs whole inside the registry's savepoint; a failing statement undoes
// what it wrote and returns its error code.
#include <string>

#include "Db/TableFamilyDesc.h"
#include "Db/Tbl/HMPolicy.h"
#include "platform/db/NativeBody.h"

namespace {

using mm::db::SqlResult;
using mm::db::SqlValue;

constexpr int kUnknownPolicy = 1;
constexpr int kNameUsed = 2;
constexpr int kBadName = 3;
constexpr size_t kMaxNameBytes = 512;

// Every column of HMPolicy but the identity and the name, joined by ", ":
// what a copy takes over unchanged.
std::string copiedColumns() {
  const mm::db::TableFamilyDesc& family = HMPolicy::family();
  const std::string identity = family.identity;
  std::string columns;
  for (int k = 0; k < family.columnCount; ++k) {
    const std::string name = family.columns[k].name;
    if (name == identity || name == "PolicyName") continue;
    if (!columns.empty()) columns += ", ";
    columns += name;
  }
  return columns;
}

int refuse(mm::db::NativeCall& call, int code, const char* text) {
  call.rows.push_back({int64_t{code}, std::string(text), int64_t{0}});
  return 0;
}

}  // namespace

MM_NATIVE_BODY(MMS2CloneHaulMarkPolicy) {
  const SqlValue policyId = mm::db::asInt(call.inputs.at(0));
  const std::string name = mm::db::asText(call.inputs.at(1));

  SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {policyId});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return refuse(call, kUnknownPolicy, "The policy to copy does not exist.");
  if (name.empty() || name.size() > kMaxNameBytes)
    return refuse(call, kBadName, "The name of the new policy is empty or longer than 512 characters.");
  r = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM HMPolicy WHERE PolicyName = ?1", {name});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (!r.rows.empty()) return refuse(call, kNameUsed, "A policy with the name of the new policy already exists.");

  const std::string columns = copiedColumns();
  r = mm::db::execSql(mm::db::DbFile::Main,
                      "INSERT INTO HMPolicy (PolicyName, " + columns + ") SELECT ?1, " + columns +
                          " FROM HMPolicy WHERE PolicyId = ?2",
                      {name, policyId});
  if (r.code != 0) return mm::db::failedWith(call, r);
  const SqlValue newId = r.lastInsertId;
  r = mm::db::execSql(mm::db::DbFile::Main,
                      "INSERT INTO HMPolicyToRule (PolicyId, RuleId) SELECT ?1, RuleId FROM HMPolicyToRule "
                      "WHERE PolicyId = ?2",
                      {newId, policyId});
  if (!r.ok()) return mm::db::failedWith(call, r);
  r = mm::db::execSql(mm::db::DbFile::Main,
                      "INSERT INTO HMPolicyToCopy (PolicyId, ArchGroupId, CopyId) SELECT ?1, ArchGroupId, CopyId "
                      "FROM HMPolicyToCopy WHERE PolicyId = ?2",
                      {newId, policyId});
  if (!r.ok()) return mm::db::failedWith(call, r);
  call.rows.push_back({int64_t{0}, std::string(), newId});
  return 0;
}
