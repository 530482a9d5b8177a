// EvRstTask: the restore task proper that a restore task object
// (EvRestoreTask) holds once its parameters are set: the copy precedence
// its synchronous copies are read by.
//
// Thread-safety: an object belongs to one thread.
#pragma once

class EvRstTask {
 public:
  EvRstTask() = default;

  // Keeps PRECEDENCE (0: the default copy); the second argument is accepted
  // as callers pass it (null).  Returns 0.
  int setArchGroupSynchronousCopyPrecedence(int precedence, void*);
  int getArchGroupSynchronousCopyPrecedence() const { return m_precedence; }

 private:
  int m_precedence = 0;
};
