// A command line built as an argument vector, word by word, with each word
// checked by the rule for where its text came from.  The first word that
// breaks its rule makes the command refused: no later word is added, and
// Effects::run records the refusal instead of running anything.
//
// Passwords never become words: a command that needs one takes it on its
// standard input (secretInput) or from a file of mode 0600 (SecretFile.h),
// and names every secret it knows of (secret) so that no recorded row, log
// line or returned output shows it.  A word that holds a named secret makes
// the command refused.
//
// Thread-safety: a Command is a value; use one from one thread at a time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mm::effects {

class Command {
 public:
  // PROGRAM: a path (checked like any path) or a bare program name.
  explicit Command(std::string_view program);

  // An ssh command: batch mode, the identity file, no terminal, no agent or
  // X11 forwarding, the remote user, then the host after "--".  The user and
  // host must pass the remote-word rule, the identity file the path rule.
  // Add the remote command with remoteWord().  Outside text added after the
  // host (path, barcode, value) is read by the remote shell too, so it must
  // pass the remote-word rule as well as its own.
  static Command ssh(std::string_view host, std::string_view user, std::string_view identityFile);

  // Fixed option text written in the code (never outside text): taken as is.
  Command& option(std::string_view text);
  // Outside text that names a path or a barcode.
  Command& path(std::string_view text);
  Command& barcode(std::string_view text);
  // Any other outside text (a host name, a number, a name).
  Command& value(std::string_view text);
  // A word that a remote shell will read: the allow-list rule.
  Command& remoteWord(std::string_view text);

  // Names a secret: it is masked wherever it would be shown.
  Command& secret(std::string value);
  // A secret fed on standard input; named as a secret too.
  Command& secretInput(std::string value);
  // Overrides the host setting for how long the command may run.
  Command& timeout(std::chrono::seconds limit);

  const std::vector<std::string>& argv() const { return argv_; }
  const std::vector<std::string>& secrets() const { return secrets_; }
  const std::string& input() const { return input_; }
  // Zero: the host setting applies.
  std::chrono::seconds timeoutOverride() const { return timeout_; }
  bool refused() const { return !refusal_.empty(); }
  // Why the command was refused (printable, secrets masked); empty when it
  // was not.
  const std::string& refusal() const { return refusal_; }

 private:
  Command& add(std::string_view text, std::string refusal);
  // OWN, or for a word of an ssh remote command the remote-word refusal.
  std::string refusalOf(std::optional<std::string> own, std::string_view what, std::string_view text) const;

  std::vector<std::string> argv_;
  std::vector<std::string> secrets_;
  std::string input_;
  std::chrono::seconds timeout_{0};
  std::string refusal_;
  bool remoteShell_ = false;  // later words go to the remote shell of an ssh command
};

}  // namespace mm::effects
