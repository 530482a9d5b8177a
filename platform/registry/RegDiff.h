// RegDiff: where a registry save reports each change it made to a client's
// registry values, one call per change, in the order made.  A key is named
// as its path and value name ("path\name", or the name alone without a
// path).
//
// Ownership: the save only calls it; whoever built it owns it.  Deleting
// through a RegDiff* is not allowed (no virtual destructor: the destructor
// is protected).
#pragma once

#include <string>

class RegDiff {
 public:
  // A value that the client did not have was added with VALUE.
  virtual void keyAdded(const std::string& key, const std::string& value) = 0;
  // A value changed from OLDVALUE to NEWVALUE (its type may have too).
  virtual void keyChanged(const std::string& key, const std::string& oldValue, const std::string& newValue) = 0;
  // A key that was not saved, and why.
  virtual void warning(const std::string& text) = 0;

 protected:
  RegDiff() = default;
  ~RegDiff() = default;
  RegDiff(const RegDiff&) = default;
  RegDiff& operator=(const RegDiff&) = default;
};
