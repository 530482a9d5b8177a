// CBaseSecureSocket: the secure session of a console connection, as far as
// handlers use it: the session's key, with which the console seals secrets
// (passwords, user names) that it sends in request elements.
//
// A sealed secret is a random nonce followed by the secret sealed with
// libsodium's secretbox (XSalsa20-Poly1305) under the session key: a changed
// byte or another session's key makes it fail to open.
//
// Ownership: owns its key and wipes it on destruction; not copyable.
// Thread-safety: open and seal may be called from several threads at once.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class CBaseSecureSocket {
 public:
  static constexpr size_t kKeySize = 32;
  using Key = std::array<unsigned char, kKeySize>;

  explicit CBaseSecureSocket(const Key& sessionKey);
  ~CBaseSecureSocket();
  CBaseSecureSocket(const CBaseSecureSocket&) = delete;
  CBaseSecureSocket& operator=(const CBaseSecureSocket&) = delete;

  // SECRET sealed with the session key, as the console sends it.
  std::string seal(std::string_view secret) const;
  // The secret in the LENGTH bytes of DATA; false (SECRET emptied) when
  // they are not a secret sealed with this session's key.
  bool open(const char* data, size_t length, std::string& secret) const;

  // The LENGTH bytes of DATA sealed with the session key (seal), for a
  // request that carries a credential on:
  //   OUT null: OUTLENGTH gets the length the sealed form needs; 0.
  //   OUTLENGTH (on entry, OUT's capacity) large enough: OUT gets the sealed
  //   bytes and OUTLENGTH their count; 0.
  //   shorter: non-zero, nothing written, OUTLENGTH unchanged.
  // Non-zero also when DATA is null with LENGTH above 0 or sealing fails.
  // Each call seals afresh (a new nonce), so two calls give different bytes
  // of the same length.  The last argument is accepted as callers pass it
  // (null).
  int EncryptData(unsigned long length, const char* data, unsigned long& outLength, char* out, void*) const;

 private:
  Key key_;
};
