// Parsing of mmhost's command line (see the header).
#include "host/CommandLine.h"

#include <climits>
#include <map>

#include "host/NumberText.h"
#include "platform/effects/Effects.h"
#include "platform/security/KVPassword.h"
#include "platform/security/SecurityRights.h"

namespace mm::host {
namespace {

// Turns the argument words into Options in two passes. First split sorts the words into named
// values and positionals, checking each option against the table in optionSpecs for the chosen
// command. Then parseCommandLine checks the positionals and converts the values, sharing
// readRequestOptions between xml and bin. Every rejection is a ParseError, and nothing is opened
// here.
enum class Takes { Value, Flag };

struct OptionSpec {
  Takes takes;
  bool init, xml, bin;  // the commands that accept it
};

// The table is built on the first call and shared afterwards. Since each call returns the same
// map, the iterator from find in split can be compared with end() from a separate call.
const std::map<std::string, OptionSpec>& optionSpecs() {
  static const std::map<std::string, OptionSpec> specs = {
      {"db", {Takes::Value, true, true, true}},
      {"admin-user", {Takes::Value, true, false, false}},
      {"run-commands", {Takes::Value, true, false, false}},
      {"key-file", {Takes::Value, true, false, false}},
      {"busy-timeout-ms", {Takes::Value, true, false, false}},
      {"user", {Takes::Value, false, true, true}},
      {"sequence", {Takes::Value, false, true, true}},
      {"browser-session", {Takes::Value, false, true, true}},
      {"type", {Takes::Value, false, false, true}},
      {"job-context", {Takes::Value, false, false, true}},
      {"lookup", {Takes::Flag, false, false, true}},
      {"children", {Takes::Flag, false, false, true}},
      {"properties", {Takes::Flag, false, false, true}},
  };
  return specs;
}

// Command::Help matches no column, so it accepts no option.
bool accepts(const OptionSpec& spec, Command command) {
  return (command == Command::Init && spec.init) || (command == Command::Xml && spec.xml) ||
         (command == Command::Bin && spec.bin);
}

const char* commandName(Command command) {
  switch (command) {
    case Command::Init: return "init";
    case Command::Xml: return "xml";
    case Command::Bin: return "bin";
    case Command::Help: break;
  }
  return "help";
}

// The given options by name (each at most once) and the positionals.
struct Split {
  // A flag is stored with the value "1"; readers only test whether the name is present.
  std::map<std::string, std::string> values;
  std::vector<std::string> positionals;
};

// Starts at index 1 because args[0] is the command word. For example, xml --db=a.db 5 gives values
// {db: a.db} and positionals {5}.
Split split(Command command, const std::vector<std::string>& args) {
  Split out;
  bool onlyPositionals = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" (standard input for xml) and single-dash words land here as positionals. The size
    // test also brings in a bare "--", which the inner check uses once as the switch; a later "--"
    // is an ordinary positional.
    if (onlyPositionals || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "--" && !onlyPositionals) {
        onlyPositionals = true;
        continue;
      }
      out.positionals.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    // Only the first '=' separates, so --db=a=b gives db the value a=b. The value is copied out
    // before resize cuts it off the name.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto spec = optionSpecs().find(name);
    // An option that exists only for another command gets the same message as an unknown one.
    if (spec == optionSpecs().end() || !accepts(spec->second, command))
      throw ParseError(std::string("mmhost ") + commandName(command) + " has no option --" + name);
    if (out.values.count(name)) throw ParseError("--" + name + " is given twice");
    if (spec->second.takes == Takes::Flag) {
      if (value) throw ParseError("--" + name + " takes no value");
      out.values.emplace(name, "1");
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) throw ParseError("--" + name + " needs a value");
      // The next word is taken as it stands, even with a leading dash, so --sequence -1 works.
      // Advancing i keeps that word from being read again as an option or positional.
      value = args[++i];
    }
    out.values.emplace(name, *value);
  }
  return out;
}

// An empty value, as in --db=, counts as missing.
std::string required(const Split& s, const std::string& name) {
  auto it = s.values.find(name);
  if (it == s.values.end() || it->second.empty()) throw ParseError("--" + name + " is required");
  return it->second;
}

// Null means the option was not given; a given but empty value is a non-null pointer to an empty
// string. The pointer refers into s and is valid only while s lives.
const std::string* optional(const Split& s, const std::string& name) {
  auto it = s.values.find(name);
  return it == s.values.end() ? nullptr : &it->second;
}

// Settings are appended in the order of these tests, whatever their order on the command line.
// Numbers are parsed and written back in decimal, so --admin-user 0x10 is stored as "16".
void readInitSettings(const Split& s, Options& o) {
  if (const std::string* v = optional(s, "admin-user"))
    o.settings.emplace_back(mm::security::kAdministratorSetting,
                            std::to_string(parseUnsigned(*v, INT_MAX, "--admin-user")));
  if (const std::string* v = optional(s, "run-commands")) {
    // The text is compared, not its numeric value, so "01" is refused too.
    if (*v != "0" && *v != "1") throw ParseError("--run-commands: \"" + *v + "\" is neither 0 nor 1");
    o.settings.emplace_back(mm::effects::kRunCommandsSetting, *v);
  }
  if (const std::string* v = optional(s, "key-file")) {
    if (v->empty()) throw ParseError("--key-file needs a path");
    o.settings.emplace_back(KVPassword::kKeyFileSetting, *v);
  }
  if (const std::string* v = optional(s, "busy-timeout-ms"))
    o.settings.emplace_back("DbBusyTimeoutMs", std::to_string(parseUnsigned(*v, 600000, "--busy-timeout-ms")));
}

void readRequestOptions(const Split& s, Options& o) {
  // The INT_MAX limit guarantees that the narrowing cast keeps the value.
  o.userId = static_cast<int>(parseUnsigned(required(s, "user"), INT_MAX, "--user"));
  // Parsed as a 64-bit pattern because the locale id in the top 16 bits can set the sign bit:
  // 0xFFFFFFFFFFFFFFFF and -1 both give -1.
  if (const std::string* v = optional(s, "sequence"))
    o.sequenceNumber = static_cast<long long>(parseBits64(*v, "--sequence"));
  if (const std::string* v = optional(s, "browser-session"))
    o.browserSessionId = static_cast<unsigned int>(parseUnsigned(*v, 0xFFFFFFFFULL, "--browser-session"));
}

}  // namespace

// The command has to be the first word. Help returns before the split, so it needs no --db and
// ignores whatever follows it.
Options parseCommandLine(const std::vector<std::string>& args) {
  Options o;
  if (args.empty()) throw ParseError("no command given");
  const std::string& word = args[0];
  if (word == "help" || word == "--help" || word == "-h") {
    o.command = Command::Help;
    return o;
  }
  if (word == "init") o.command = Command::Init;
  else if (word == "xml") o.command = Command::Xml;
  else if (word == "bin") o.command = Command::Bin;
  else throw ParseError("unknown command \"" + word + "\"");

  // The command must be set by now, since split decides by it which options are allowed.
  const Split s = split(o.command, args);
  o.db = required(s, "db");

  switch (o.command) {
    case Command::Init:
      if (!s.positionals.empty()) throw ParseError("mmhost init takes no argument \"" + s.positionals[0] + "\"");
      readInitSettings(s, o);
      break;
    case Command::Xml:
      readRequestOptions(s, o);
      if (s.positionals.empty()) throw ParseError("mmhost xml needs a request type code or a handler name");
      if (s.positionals.size() > 2) throw ParseError("mmhost xml takes one request file, not \"" + s.positionals[2] + "\"");
      o.target = s.positionals[0];
      // Without a second positional, requestFile keeps its default "-".
      if (s.positionals.size() == 2) o.requestFile = s.positionals[1];
      break;
    case Command::Bin:
      readRequestOptions(s, o);
      if (s.positionals.empty()) throw ParseError("mmhost bin needs a handler name");
      o.handler = s.positionals[0];
      // The empty check above makes begin() + 1 valid; with a handler name alone, items ends up
      // empty.
      o.items.assign(s.positionals.begin() + 1, s.positionals.end());
      o.lookup = optional(s, "lookup") != nullptr;
      o.includeChildren = optional(s, "children") != nullptr;
      o.includeProperties = optional(s, "properties") != nullptr;
      if (const std::string* v = optional(s, "type")) {
        // Refused even when the value given equals the default 0.
        if (o.lookup) throw ParseError("--type goes with element requests, not with --lookup");
        o.messageType = static_cast<unsigned int>(parseUnsigned(*v, 0xFFFFFFFFULL, "--type"));
        // Tells an explicit --type 0 apart from the default 0.
        o.messageTypeGiven = true;
      }
      if (const std::string* v = optional(s, "job-context"))
        o.jobContext = static_cast<long long>(parseBits64(*v, "--job-context"));
      break;
    // Not reached, as help returned above; the case keeps the switch complete over the enum.
    case Command::Help:
      break;
  }
  return o;
}

// Keep this text in step with optionSpecs by hand; nothing ties the two together.
const char* usageText() {
  return "usage:\n"
         "  mmhost init --db FILE [--admin-user ID] [--run-commands 0|1] [--key-file PATH]\n"
         "                        [--busy-timeout-ms N]\n"
         "  mmhost xml  --db FILE --user ID [--sequence N] [--browser-session N]\n"
         "                        TYPECODE|HANDLER [REQUEST_FILE|-]\n"
         "  mmhost bin  --db FILE --user ID [--sequence N] [--browser-session N] [--type N]\n"
         "                        [--job-context N] [--children] [--properties]\n"
         "                        HANDLER [TYPE=KIND:VALUE ...]\n"
         "  mmhost bin  --db FILE --user ID [--sequence N] [--browser-session N] --lookup HANDLER [WORD ...]\n"
         "--browser-session: the console's browser session the request names (default 0: none).\n"
         "element kinds: i:N (32-bit), l:N (64-bit), s:TEXT (with NUL), t:TEXT (no NUL),\n"
         "               is:N:TEXT (32-bit and text with NUL), x:HEX (raw bytes)\n"
         "mmhost trusts --user: it is a tool for someone who can already write the database.\n"
         "exit status: 0 done; 1 the request failed or was refused: its handler threw, answered\n"
         "             with a refusal or failure reply (a plain reply of success 0, an operation reply\n"
         "             of status 0 or of a refusal status, an XML failure), returned false (or 0, from\n"
         "             a handler whose result is a success flag: onMsgLibraryControl), or (xml) left no\n"
         "             response, the request unchanged or a generic error response; 2 the command line\n"
         "             or request did not parse (nothing was written).\n";
}

}  // namespace mm::host
