// CTMIronMountaisCustomerId: HMIronMountainCustomerId rows.
#include "platform/movement/CTMIronMountaisCustomerId.h"

#include <cstring>

#include "platform/movement/MovementErrors.h"

using mm::db::SqlResult;
using mm::db::SqlValue;

namespace {

// Lists, creates, changes and deletes customer identifiers kept in a table. The writing calls run
// their statements in a lambda given to call, together with the caller's transaction, and each
// failed step records its error so that getErrorCode can return it. The list call keeps its rows
// and description texts in the object, so what it hands out is borrowed.
SqlValue descriptionValue(const char* description) {
  return description == nullptr ? SqlValue(nullptr) : SqlValue(std::string(description));
}

}  // namespace

int CTMIronMountaisCustomerId::GetCustomerIdList(HMIronMountainCustomerId_t*& list, int& count) {
  const char* tag = "CTMIronMountaisCustomerId::GetCustomerIdList";
  list = nullptr;
  count = 0;
  // Clearing ends the life of the previous result: a list from an earlier call must not be used
  // after this one starts.
  m_list.clear();
  m_descriptions.clear();
  SqlResult r;
  if (!exec(tag, "SELECT Id, CustomerId, Descript FROM HMIronMountainCustomerId ORDER BY Id", {}, r)) {
    return getErrorCode();
  }
  for (const auto& row : r.rows) {
    HMIronMountainCustomerId_t item;
    item.id = static_cast<int>(mm::db::asInt(row[0]));
    mm::log::copyTextCut(mm::db::asText(row[1]), item.customerId, sizeof item.customerId);
    if (!mm::db::isNull(row[2])) {
      const std::string text = mm::db::asText(row[2]);
      // Each text has its own heap block, so the pointers in the items stay valid when
      // m_descriptions grows.
      m_descriptions.push_back(std::make_unique<char[]>(text.size() + 1));
      std::memcpy(m_descriptions.back().get(), text.c_str(), text.size() + 1);
      item.description = m_descriptions.back().get();
    }
    m_list.push_back(item);
  }
  // Taken only after the loop, since adding an item may move the array.
  if (!m_list.empty()) list = m_list.data();
  count = static_cast<int>(m_list.size());
  setDBError(mm::db::kOk);
  return 0;
}

bool CTMIronMountaisCustomerId::checkIdentifier(const char* tag, const char* identifier) {
  if (identifier == nullptr || identifier[0] == '\0') {
    fail(tag, mm::movement::kErrEmptyName, "empty customer identifier");
    return false;
  }
  // The field also needs room for the NUL, so an identifier as long as the field is refused. This
  // keeps GetCustomerIdList from cutting a stored identifier.
  if (std::strlen(identifier) >= sizeof(HMIronMountainCustomerId_t::customerId)) {
    fail(tag, mm::movement::kErrNameTooLong, "customer identifier longer than 259 bytes");
    return false;
  }
  return true;
}

// Lets update and delete report an unknown id as an error; the statements alone would succeed
// without touching a row.
bool CTMIronMountaisCustomerId::exists(const char* tag, int id) {
  return found(tag, "SELECT 1 FROM HMIronMountainCustomerId WHERE Id = ?1", {int64_t{id}},
               mm::movement::kErrInvalidArgument, "customer identifier [" + std::to_string(id) + "]");
}

int CTMIronMountaisCustomerId::CreateCustomerId(const char* identifier, const char* description, int& newId,
                                                DBtran* tran) {
  const char* tag = "CTMIronMountaisCustomerId::CreateCustomerId";
  if (!checkIdentifier(tag, identifier)) return getErrorCode();
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "INSERT INTO HMIronMountainCustomerId (CustomerId, Descript) VALUES (?1, ?2)",
              {std::string(identifier), descriptionValue(description)}, r)) {
      return getErrorCode();
    }
    // Written only after the insert succeeded, so a failure leaves newId alone.
    newId = static_cast<int>(r.lastInsertId);
    return 0;
  });
}

int CTMIronMountaisCustomerId::UpdateCustomerId(int id, const char* identifier, const char* description,
                                                DBtran* tran) {
  const char* tag = "CTMIronMountaisCustomerId::UpdateCustomerId";
  if (!checkIdentifier(tag, identifier)) return getErrorCode();
  return call(tag, tran, [&]() -> int {
    // A failed existence test skips the update, and getErrorCode then returns the error of
    // whichever step failed. Both columns are replaced, so a null description erases the stored
    // one.
    if (!exists(tag, id) ||
        !exec(tag, "UPDATE HMIronMountainCustomerId SET CustomerId = ?2, Descript = ?3 WHERE Id = ?1",
              {int64_t{id}, std::string(identifier), descriptionValue(description)})) {
      return getErrorCode();
    }
    return 0;
  });
}

int CTMIronMountaisCustomerId::DeleteCustomerId(int id, DBtran* tran, std::string* deleted) {
  const char* tag = "CTMIronMountaisCustomerId::DeleteCustomerId";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    // RETURNING hands back the identifier from the row being deleted, so no separate read is
    // needed before it is gone.
    if (!exists(tag, id) ||
        !exec(tag, "DELETE FROM HMIronMountainCustomerId WHERE Id = ?1 RETURNING CustomerId", {int64_t{id}}, r)) {
      return getErrorCode();
    }
    if (deleted != nullptr && !r.rows.empty()) *deleted = mm::db::asText(r.rows[0][0]);
    return 0;
  });
}
