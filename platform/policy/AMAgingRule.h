// AMAgingRule: a retention rule of the platform's retention service, filled
// through its setters before it is handed to createAgingRule.
//
// A layout contract with that service (144 bytes): the copy the rule is for
// at 0 and the caller's transaction at 8; each setter stores its value at its
// field and clears the unset marker (the byte at 76), which a new rule has
// set.  The fields named by kind and byte offset are the service's.
// Ownership: owns nothing (the transaction is the caller's); copies are
// plain.  Thread-safety: a rule belongs to the thread that built it.
#pragma once

class DBtran;

class AMAgingRule {
 public:
  AMAgingRule() = default;
  // The rule of the storage policy copy COPYID (archGroupCopy.id), to be
  // written in TRAN (null: on its own).
  AMAgingRule(long long copyId, DBtran* tran) {
    m_rule.copyId = copyId;
    m_rule.tran = tran;
  }

  // Stores the rule as the copy's retention (archAgingRule: cycles, days,
  // flags, week, month and year starts), in the thread's open transaction
  // when there is one.  0; kErrRefused (-4) when the copy has a rule
  // already or no setter was called; 100 when the copy has no row; another
  // code on a database error (logged).
  int createAgingRule();

  void setCycles(long long value) { set(m_rule.cycles, value); }
  void setDays(long long value) { set(m_rule.days, value); }
  void setFlags(long long value) { set(m_rule.flags, value); }
  void setWeekStart(long long value) { set(m_rule.weekStart, value); }
  void setMonthStart(long long value) { set(m_rule.monthStart, value); }
  void setYearStart(long long value) { set(m_rule.yearStart, value); }

 private:
  struct Layout {
    long long copyId = 0;
    DBtran* tran = nullptr;  // at 8
    long long Big16 = 0;
    long long Big24 = 0;
    long long Big32 = 0;
    long long Big40 = 0;
    long long Big48 = 0;
    long long Big56 = 0;
    long long Big64 = 0;
    int Int72 = 0;
    char unset = 1;  // at 76
    long long Big80 = 0;
    long long cycles = 0;  // at 88
    long long days = 0;
    long long flags = 0;
    long long Big112 = 0;
    long long weekStart = 0;  // at 120
    long long monthStart = 0;
    long long yearStart = 0;
  };

  void set(long long& field, long long value) {
    field = value;
    m_rule.unset = 0;
  }

  Layout m_rule;
};
