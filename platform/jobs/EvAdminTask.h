// EvAdminTask: an administrative task that a scheduled request stores beside
// its schedule: the request's elements to replay, as (element type, value)
// parameters in the order given, and one row of Tasks written by addTask.
//
//   addParameter(element, value)  appends one parameter (32-bit, 64-bit,
//     signed 64-bit, int or text; a null text is empty).
//   addTask(sequence, scheduleId, user, taskType, value5, value6)  writes the
//     Tasks row: kind TASKTYPE, owner USER, state 0, arguments the JSON
//     {"sequence", "scheduleId", "parameters": [{"element", "value"}, ...]};
//     returns its id, or 0 with getErrorCode/getErrorString set (the
//     database's code and text).  The last two values are accepted as
//     callers pass them (0, 0) and select nothing.
//
// The row is written on the thread's open transaction (the caller's started
// DBtran), which the task never commits or rolls back; with none open it is
// written at once.
//
// Ownership: the transaction is the caller's and must outlive the task.
// Thread-safety: a task belongs to the thread of its request.  Not copyable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/jobs/EvTask.h"

class DBtran;

class EvAdminTask : public EvTask {
 public:
  // The first two arguments are accepted as callers pass them (0, false)
  // and select nothing.  TRANSACTION: the transaction the task is stored in.
  EvAdminTask(int, bool, DBtran* transaction) : m_transaction(transaction) {}

  void addParameter(int element, unsigned int value);
  void addParameter(int element, unsigned long value);
  void addParameter(int element, long long value);
  void addParameter(int element, int value);
  void addParameter(int element, const char* value);

  long long addTask(long long sequenceNumber, long scheduleId, long userId, long taskType, long value5,
                    unsigned long value6);

  DBtran* transaction() const { return m_transaction; }
  // The parameters added so far, in order.
  struct Parameter {
    enum class Kind { Signed, Unsigned, Text };
    int element = 0;
    Kind kind = Kind::Signed;
    int64_t number = 0;  // Unsigned: the value's 64-bit pattern
    std::string text;
  };
  const std::vector<Parameter>& parameters() const { return m_parameters; }

 private:
  DBtran* m_transaction;
  void add(int element, Parameter::Kind kind, int64_t number, std::string text = "");

  std::vector<Parameter> m_parameters;
};
