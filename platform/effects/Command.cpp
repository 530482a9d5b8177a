// Argument-vector building with the input rules applied word by word.
#include "platform/effects/Command.h"

#include "platform/effects/InputRules.h"
#include "platform/effects/SecretMask.h"

namespace mm::effects {
namespace {

// An empty text stands for "accepted": add() appends the word only when its refusal is empty.
std::string orEmpty(std::optional<std::string> reason) { return reason ? *reason : std::string(); }

}  // namespace

Command::Command(std::string_view program) {
  if (program.empty()) {
    refusal_ = "program [] refused: it is empty";
  } else if (program.find('/') != std::string_view::npos) {
    add(program, orEmpty(refusalOfPathOrBarcode("program", program)));
  } else {
    add(program, orEmpty(refusalOfValue("program", program)));
  }
}

// Builds ssh -o BatchMode=yes -i FILE -T -n -a -x -l USER -- HOST. Since add() ignores words once
// one is refused, the chain needs no check between its steps.
Command Command::ssh(std::string_view host, std::string_view user, std::string_view identityFile) {
  Command c("ssh");
  c.option("-o").option("BatchMode=yes").optionWithArgument("-i").path(identityFile);
  c.option("-T").option("-n").option("-a").option("-x").optionWithArgument("-l");
  c.add(user, orEmpty(refusalOfRemoteWord("remote user", user)));
  c.option("--");
  std::optional<std::string> hostRefusal = refusalOfRemoteWord("remote host", host);
  // The host goes straight to add(), past refusalOf(), so the leading '-' test is made here, even
  // though "--" stands before it.
  if (!hostRefusal) hostRefusal = refusalOfOptionLike("remote host", host);
  c.add(host, orEmpty(hostRefusal));
  // What follows is the remote program's command line, with options of its own.
  c.remoteShell_ = true;
  // With this cleared, path("-x") after the host is refused again, until a second option("--") is
  // added for the remote program.
  c.optionsEnded_ = false;
  return c;
}

Command& Command::option(std::string_view text) {
  add(text, {});
  if (text == "--") optionsEnded_ = true;
  return *this;
}

// The flag is set after add(), which clears it; the other order would lose it.
Command& Command::optionWithArgument(std::string_view text) {
  add(text, {});
  optionArgument_ = true;
  return *this;
}

// refusalOf() runs while the arguments are evaluated, so it still sees optionArgument_ before
// add() clears it.
Command& Command::path(std::string_view text) {
  return add(text, refusalOf(refusalOfPathOrBarcode("path", text), "path", text));
}

Command& Command::barcode(std::string_view text) {
  return add(text, refusalOf(refusalOfPathOrBarcode("barcode", text), "barcode", text));
}

Command& Command::value(std::string_view text) {
  return add(text, refusalOf(refusalOfValue("value", text), "value", text));
}

Command& Command::remoteWord(std::string_view text) {
  return add(text, refusalOf(refusalOfRemoteWord("remote command word", text), "remote command word", text));
}

// An empty secret is skipped because find("") matches at once and would refuse any command that
// has a word. Words added later are checked in add(), so a secret may be named before or after
// them.
Command& Command::secret(std::string value) {
  if (value.empty()) return *this;
  for (const std::string& word : argv_) {
    if (word.find(value) != std::string::npos) refuse("a password may not travel in an argument vector");
  }
  for (const std::string& entry : environment_) {
    if (entry.find(value) != std::string::npos) refuse("a password may not travel in the environment");
  }
  secrets_.push_back(std::move(value));
  // An earlier refusal may quote a text that holds this secret, so it is masked again now that the
  // secret is known.
  refusal_ = maskSecrets(refusal_, secrets_);
  return *this;
}

// The input is copied before the value is moved into secret(). On an ssh command the value is
// still named, so it gets masked.
Command& Command::secretInput(std::string value) {
  if (remoteShell_) {
    refuse("ssh gives the remote program no standard input: a remote secret goes in a secret file");
  } else {
    input_ = value;
  }
  return secret(std::move(value));
}

Command& Command::environment(std::string_view name, std::string_view value) {
  const bool nameOk = !name.empty() && !(name.front() >= '0' && name.front() <= '9') &&
                      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                          std::string_view::npos;
  if (!nameOk) {
    refuse("environment name [" + printable(name) + "] refused: it may hold only letters, digits and '_'");
  } else if (std::optional<std::string> r = refusalOfValue("environment value", value)) {
    refuse(maskSecrets(*r, secrets_));
  } else if (holdsSecret(value, secrets_)) {
    refuse("a password may not travel in the environment");
  } else if (refusal_.empty()) {
    environment_.push_back(std::string(name) + "=" + std::string(value));
  }
  return *this;
}

// Effects.cpp uses this limit only when it is above zero.
Command& Command::timeout(std::chrono::seconds limit) {
  timeout_ = limit;
  return *this;
}

std::string Command::refusalOf(std::optional<std::string> own, std::string_view what,
                               std::string_view text) const {
  if (own) return *own;
  if (remoteShell_) {
    if (std::optional<std::string> r = refusalOfRemoteWord(what, text)) return *r;
  }
  // After option("-n"), value("-5") is refused; after optionWithArgument("-n") it passes.
  if (!optionsEnded_ && !optionArgument_) return orEmpty(refusalOfOptionLike(what, text));
  return {};
}

// The first reason is kept; later ones are dropped.
void Command::refuse(std::string reason) {
  if (refusal_.empty()) refusal_ = maskSecrets(reason, secrets_);
}

Command& Command::add(std::string_view text, std::string refusal) {
  // Cleared for every word, added or not, so the exemption covers one word only.
  optionArgument_ = false;
  if (!refusal_.empty()) return *this;
  if (!refusal.empty()) {
    refuse(std::move(refusal));
    return *this;
  }
  if (holdsSecret(text, secrets_)) {
    refuse("a password may not travel in an argument vector");
    return *this;
  }
  argv_.emplace_back(text);
  return *this;
}

}  // namespace mm::effects
