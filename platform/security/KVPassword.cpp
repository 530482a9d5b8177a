// Password sealing with a random nonce per encryption; the text form is
// base64 (original alphabet) of nonce || secretbox.
#include "platform/security/KVPassword.h"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "platform/db/Database.h"
#include "platform/log/LogSink.h"
#include "platform/security/EncryptionKeyFile.h"

namespace {

// Seals a password under the key from the key file and opens it again, with base64 as the outer
// form. encrypt and decrypt follow one order: check the buffer, make it an empty text, and fill it
// only after the other steps have succeeded. hasSealedForm looks at the shape alone and needs no
// key. putEncPwd must come before getEncPwd, which seals the kept text afresh at each call.
constexpr const char* kTag = "KVPassword";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

void clearOut(char* out, unsigned long capacity) {
  if (out != nullptr && capacity > 0) out[0] = '\0';
}

// Wipes a buffer that held clear text before it is freed.
struct Wiped {
  std::vector<unsigned char> bytes;
  explicit Wiped(std::size_t n) : bytes(n) {}
  ~Wiped() {
    // sodium_memzero is used because an optimiser may drop a plain memset on memory that is about
    // to be freed.
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  }
  Wiped(const Wiped&) = delete;
  Wiped& operator=(const Wiped&) = delete;
};

}  // namespace

// Without the setting, the key file sits beside the database files.
KVPassword::KVPassword()
    : keyFilePath_(mm::db::hostSetting(
          kKeyFileSetting,
          mm::db::databaseIsOpen() ? mm::db::databasePath() + ".key" : std::string())) {}

KVPassword::KVPassword(std::string keyFilePath) : keyFilePath_(std::move(keyFilePath)) {}

KVPassword::~KVPassword() {
  if (!kept_.empty()) sodium_memzero(kept_.data(), kept_.size());
}

bool KVPassword::encrypt(const std::string& text, char* out, unsigned long* size) {
  // *SIZE changes only on success. After a failure it still holds the capacity, so callers must go
  // by the returned value.
  if (out == nullptr || size == nullptr || *size == 0) return false;
  const unsigned long capacity = *size;
  clearOut(out, capacity);
  mm::security::EncryptionKey key;
  if (!mm::security::loadOrCreateKeyFile(keyFilePath_, key)) return false;

  // The nonce takes 24 bytes and the tag 16, so a 10-byte password seals to 50 bytes and 68
  // characters of base64. With the NUL that needs a capacity of 69; 68 is refused.
  const std::size_t sealedLen = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size();
  const std::size_t textLen = sodium_base64_ENCODED_LEN(sealedLen, kBase64);  // NUL included
  if (textLen > capacity) {
    mm::log::write(mm::log::Level::Error, kTag, "The encrypted password does not fit its buffer");
    return false;
  }
  std::vector<unsigned char> sealed(sealedLen);
  // The nonce goes to the front, where decrypt looks for it. It must be fresh for each call, since
  // secretbox loses its protection when a nonce repeats under one key.
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        sealed.data(), key.data());
  sodium_bin2base64(out, capacity, sealed.data(), sealed.size(), kBase64);
  *size = std::strlen(out);
  return true;
}

bool KVPassword::hasSealedForm(const std::string& text) {
  if (text.empty() || sodium_init() < 0) return false;
  // The shortest accepted form is 40 bytes, 56 characters of base64, which is a sealed empty text.
  // Whether the key opens it only decrypt can tell.
  std::vector<unsigned char> sealed(text.size() + 1);
  std::size_t sealedLen = 0;
  return sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealedLen, nullptr,
                           kBase64) == 0 &&
         sealedLen >= crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
}

bool KVPassword::decrypt(const std::string& text, char* out, unsigned long* size) {
  if (out == nullptr || size == nullptr || *size == 0) return false;
  const unsigned long capacity = *size;
  clearOut(out, capacity);

  std::vector<unsigned char> sealed(text.size() + 1);  // never empty: data() must not be null
  std::size_t sealedLen = 0;
  // With no end pointer given, sodium_base642bin fails on trailing characters, so the whole text
  // must be base64. The length test also protects the unsigned subtraction below, which would wrap
  // for fewer than 40 bytes.
  if (text.empty() || sodium_init() < 0 ||
      sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr,
                        &sealedLen, nullptr, kBase64) != 0 ||
      sealedLen < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    mm::log::write(mm::log::Level::Error, kTag, "The text is not an encrypted password");
    return false;
  }
  const std::size_t clearLen = sealedLen - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  // One byte more for the NUL: 50 sealed bytes give 10 clear ones and need a capacity of 11.
  if (clearLen + 1 > capacity) {
    mm::log::write(mm::log::Level::Error, kTag, "The decrypted password does not fit its buffer");
    return false;
  }
  mm::security::EncryptionKey key;
  if (!mm::security::loadOrCreateKeyFile(keyFilePath_, key)) return false;
  // The text is opened into a buffer that wipes itself, and reaches OUT only once the tag has been
  // verified. The extra byte keeps data() from being null for an empty password.
  Wiped clear(clearLen + 1);
  if (crypto_secretbox_open_easy(clear.bytes.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                 sealedLen - crypto_secretbox_NONCEBYTES, sealed.data(),
                                 key.data()) != 0) {
    mm::log::write(mm::log::Level::Error, kTag,
                   "The encrypted password was altered or made with another key");
    return false;
  }
  std::memcpy(out, clear.bytes.data(), clearLen);
  out[clearLen] = '\0';
  *size = clearLen;
  return true;
}

bool KVPassword::putEncPwd(const std::string& text) {
  if (text.empty()) return false;
  // The old password is wiped first, because the assignment may free its memory with the text
  // still in it.
  if (!kept_.empty()) sodium_memzero(kept_.data(), kept_.size());
  kept_ = text;
  haveKept_ = true;
  return true;
}

bool KVPassword::getEncPwd(char* out, unsigned long* size, unsigned long /*mode*/) {
  if (!haveKept_) {
    // encrypt is not reached on this path, so OUT is made an empty text here, as encrypt's own
    // failures leave it.
    if (out != nullptr && size != nullptr && *size > 0) out[0] = '\0';
    return false;
  }
  return encrypt(kept_, out, size);
}
