// A file of mode 0600 that holds one secret for a command that reads its
// password from a file.  The file is created in the temporary folder ($TMPDIR,
// else /tmp) when the object is made and removed when it is destroyed.  Name
// the secret on the Command too (Command::secret), so it is masked.
//
// Ownership: the object owns the file.  Not copyable; movable.
// Thread-safety: one object per thread.
#pragma once

#include <string>
#include <string_view>

namespace mm::effects {

class SecretFile {
 public:
  explicit SecretFile(std::string_view secret);
  ~SecretFile();
  SecretFile(const SecretFile&) = delete;
  SecretFile& operator=(const SecretFile&) = delete;
  SecretFile(SecretFile&& other) noexcept;
  SecretFile& operator=(SecretFile&& other) noexcept;

  // False when the file could not be made; error() says why.
  bool ok() const { return !path_.empty(); }
  const std::string& error() const { return error_; }
  // REQUIRES: ok().
  const std::string& path() const { return path_; }

 private:
  void remove();

  std::string path_;
  std::string error_;
};

}  // namespace mm::effects
