// Argument-vector building with the input rules applied word by word.
#include "platform/effects/Command.h"

#include "platform/effects/InputRules.h"
#include "platform/effects/SecretMask.h"

namespace mm::effects {
namespace {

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

Command Command::ssh(std::string_view host, std::string_view user, std::string_view identityFile) {
  Command c("ssh");
  c.option("-o").option("BatchMode=yes").option("-i").path(identityFile);
  c.option("-T").option("-n").option("-a").option("-x").option("-l");
  c.add(user, orEmpty(refusalOfRemoteWord("remote user", user)));
  c.option("--");
  std::string hostRefusal = orEmpty(refusalOfRemoteWord("remote host", host));
  if (hostRefusal.empty() && host.front() == '-') {
    hostRefusal = "remote host [" + printable(host) + "] refused: it may not start with '-'";
  }
  c.add(host, hostRefusal);
  c.remoteShell_ = true;
  return c;
}

Command& Command::option(std::string_view text) { return add(text, {}); }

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
  return add(text, orEmpty(refusalOfRemoteWord("remote command word", text)));
}

Command& Command::secret(std::string value) {
  if (value.empty()) return *this;
  for (const std::string& word : argv_) {
    if (refusal_.empty() && word.find(value) != std::string::npos) {
      refusal_ = "a password may not travel in an argument vector";
    }
  }
  secrets_.push_back(std::move(value));
  refusal_ = maskSecrets(refusal_, secrets_);
  return *this;
}

Command& Command::secretInput(std::string value) {
  input_ = value;
  return secret(std::move(value));
}

Command& Command::timeout(std::chrono::seconds limit) {
  timeout_ = limit;
  return *this;
}

std::string Command::refusalOf(std::optional<std::string> own, std::string_view what,
                               std::string_view text) const {
  if (own) return *own;
  if (remoteShell_) return orEmpty(refusalOfRemoteWord(what, text));
  return {};
}

Command& Command::add(std::string_view text, std::string refusal) {
  if (!refusal_.empty()) return *this;
  if (!refusal.empty()) {
    refusal_ = maskSecrets(refusal, secrets_);
    return *this;
  }
  if (holdsSecret(text, secrets_)) {
    refusal_ = "a password may not travel in an argument vector";
    return *this;
  }
  argv_.emplace_back(text);
  return *this;
}

}  // namespace mm::effects
