// CBaseSecureSocket: sealing and opening a session's secrets with libsodium.
#include "platform/net/CBaseSecureSocket.h"

#include <sodium.h>

#include <cstring>

// Seals and opens short secrets under one session key held for the object's lifetime. EncryptData
// wraps seal() for callers that bring their own buffer, and open() reverses either one. Every
// sealed form is 40 bytes longer than its secret, 24 of nonce and 16 of authentication tag, so 10
// bytes become 50.
static_assert(CBaseSecureSocket::kKeySize == crypto_secretbox_KEYBYTES);

CBaseSecureSocket::CBaseSecureSocket(const Key& sessionKey) : key_(sessionKey) {}

CBaseSecureSocket::~CBaseSecureSocket() { sodium_memzero(key_.data(), key_.size()); }

std::string CBaseSecureSocket::seal(std::string_view secret) const {
  if (sodium_init() < 0) return {};
  // The nonce is written at the front first, because the sealing call below reads it from there.
  std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(secret.data()),
                        secret.size(), bytes, key_.data());
  return sealed;
}

bool CBaseSecureSocket::open(const char* data, size_t length, std::string& secret) const {
  // clear() alone would only reset the length and leave the old secret's bytes in the buffer.
  if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
  secret.clear();
  // The length check keeps the subtraction below from wrapping; exactly 40 bytes can still open,
  // as an empty secret.
  if (data == nullptr || length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || sodium_init() < 0)
    return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const size_t clearLength = length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string clear(clearLength, '\0');
  // The clear text is written only when the seal checks out.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), bytes + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, bytes, key_.data()) != 0)
    return false;
  secret.swap(clear);
  return true;
}

int CBaseSecureSocket::EncryptData(unsigned long length, const char* data, unsigned long& outLength, char* out,
                                   void*) const {
  if (data == nullptr && length > 0) return -1;
  const unsigned long needed = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + length;
  if (out == nullptr) {
    outLength = needed;
    return 0;
  }
  if (outLength < needed) return -1;
  std::string sealed = seal(std::string_view(data ? data : "", length));
  // seal() returns an empty string when libsodium cannot start, which never matches needed.
  if (sealed.size() != needed) return -1;
  std::memcpy(out, sealed.data(), sealed.size());
  outLength = needed;
  return 0;
}
