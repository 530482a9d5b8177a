// The request context of the oracles (RequestContext.h).
#include "fuzz/oracles/RequestContext.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>

namespace mm::oracle {
namespace {

// The code WORD spells ("0x0DF0EB05", "0x0df0eb05"), or nothing for a name.
std::optional<unsigned long long> codeOf(std::string_view word) {
  if (word.size() < 3 || word.size() > 18 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return std::nullopt;
  const std::string digits(word.substr(2));
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  return std::strtoull(digits.c_str(), nullptr, 16);
}

// One spelling per handler: a code as xmlCodeWord writes it, a name as given.
std::string normalized(std::string_view word) {
  if (const std::optional<unsigned long long> code = codeOf(word)) return xmlCodeWord(*code);
  return std::string(word);
}

// The value of the first element 4106 among mmhost's arguments, in its
// 32-bit ("i:") or 64-bit ("l:") form.
std::optional<int64_t> domainElementOf(const std::vector<std::string>& args) {
  static const std::regex domain(R"(4106=[il]:(-?\d{1,19}))");
  for (const std::string& arg : args) {
    std::smatch value;
    if (std::regex_match(arg, value, domain)) return std::strtoll(value[1].str().c_str(), nullptr, 10);
  }
  return std::nullopt;
}

}  // namespace

bool RequestContext::is(std::string_view word) const {
  return strcasecmp(normalized(word).c_str(), handler.c_str()) == 0;
}

bool RequestContext::madeBy(std::string_view word, const std::set<int64_t>& operations,
                            const std::set<int64_t>& operationTypes, int64_t operation) const {
  return is(word) && (operations.empty() || operations.count(operation) != 0) &&
         (operationTypes.empty() || operationTypes.count(operationType) != 0);
}

RequestContext requestContext(const std::string& handler, bool failed, const std::string& text,
                              const std::vector<std::string>& args) {
  RequestContext context;
  context.handler = normalized(handler);
  context.failed = failed;
  context.operationType = xmlOperationType(text);
  context.domainElement = domainElementOf(args);
  return context;
}

std::string xmlCodeWord(unsigned long long code) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", code);
  return text;
}

int64_t xmlOperationType(const std::string& text) {
  // The root element: the first tag that is no declaration or comment.
  static const std::regex root(R"(<([A-Za-z_][^\s/>]*)([^>]*)>)");
  static const std::regex typeAttribute(R"((?:^|\s)operationType\s*=\s*["']\s*(-?\d{1,18})\s*["'])");
  static const std::regex operationAttribute(R"((?:^|\s)operation\s*=\s*["']\s*(-?\d{1,18})\s*["'])");
  std::smatch tag;
  if (!std::regex_search(text, tag, root)) return 0;
  const std::string attributes = tag[2].str();
  std::smatch value;
  if (!std::regex_search(attributes, value, typeAttribute) && !std::regex_search(attributes, value, operationAttribute))
    return 0;
  return std::strtoll(value[1].str().c_str(), nullptr, 10);
}

}  // namespace mm::oracle
