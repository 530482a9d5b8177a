// A command line built as an argument vector, word by word, with each word
// checked by the rule for where its text came from.  The first word that
// breaks its rule makes the command refused: no later word is added, and
// Effects::run records the refusal instead of running anything.
//
// Outside text never becomes an option: an outside word (path, barcode,
// value, remote word) that begins with '-' is refused, unless it is the
// argument of an option that the command names (optionWithArgument) or
// follows the end-of-options marker option("--").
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
  // X11 forwarding, standard input from /dev/null, the remote user, then the
  // host after "--".  The user and host must pass the remote-word rule, the
  // identity file the path rule.  Add the remote command with remoteWord(),
  // its fixed options with option(); the remote program reads its own
  // options, so the "--" before the host does not end them.  Outside text
  // added after the host (path, barcode, value) is read by the remote shell
  // too, so it must pass the remote-word rule as well as its own.
  static Command ssh(std::string_view host, std::string_view user, std::string_view identityFile);

  // Fixed option text written in the code (never outside text): taken as is.
  // "--" ends the options: later outside words may begin with '-'.
  Command& option(std::string_view text);
  // Fixed option text whose argument is the next word: that word may begin
  // with '-' (a negative offset, say), since the program reads it as this
  // option's argument.
  Command& optionWithArgument(std::string_view text);
  // Outside text that names a path or a barcode.
  Command& path(std::string_view text);
  Command& barcode(std::string_view text);
  // Any other outside text (a host name, a number, a name).
  Command& value(std::string_view text);
  // A word that a remote shell will read: the allow-list rule.
  Command& remoteWord(std::string_view text);

  // Names a secret: it is masked wherever it would be shown.
  Command& secret(std::string value);
  // A secret fed on standard input; named as a secret too.  Refused on an
  // ssh command, whose standard input is /dev/null: a remote secret goes in
  // a SecretFile.
  Command& secretInput(std::string value);
  // Sets NAME=VALUE in the child's environment, which otherwise holds only
  // a fixed PATH and LANG (see ChildProcess.h).  NAME must be letters,
  // digits and '_', not beginning with a digit; VALUE follows the value rule
  // and may not hold a secret.
  Command& environment(std::string_view name, std::string_view value);
  // Overrides the host setting for how long the command may run.
  Command& timeout(std::chrono::seconds limit);

  const std::vector<std::string>& argv() const { return argv_; }
  const std::vector<std::string>& secrets() const { return secrets_; }
  const std::string& input() const { return input_; }
  // The NAME=VALUE entries named with environment(), in the order given.
  const std::vector<std::string>& environment() const { return environment_; }
  // Zero: the host setting applies.
  std::chrono::seconds timeoutOverride() const { return timeout_; }
  bool refused() const { return !refusal_.empty(); }
  // Why the command was refused (printable, secrets masked); empty when it
  // was not.
  const std::string& refusal() const { return refusal_; }

 private:
  Command& add(std::string_view text, std::string refusal);
  // OWN, or for a word of an ssh remote command the remote-word refusal, or
  // the refusal of a free-standing word that begins with '-'.
  std::string refusalOf(std::optional<std::string> own, std::string_view what, std::string_view text) const;
  void refuse(std::string reason);

  std::vector<std::string> argv_;
  std::vector<std::string> secrets_;
  std::vector<std::string> environment_;
  std::string input_;
  std::chrono::seconds timeout_{0};
  std::string refusal_;
  bool remoteShell_ = false;     // later words go to the remote shell of an ssh command
  bool optionsEnded_ = false;    // "--" was added: outside words may begin with '-'
  bool optionArgument_ = false;  // the next word is the argument of an option
};

}  // namespace mm::effects
