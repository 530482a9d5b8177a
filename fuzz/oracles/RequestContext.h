// What the request oracles (RightsOracle.h, AuditMap.h) know of the request
// whose change record they judge, beside the rows: the handler it reached, as
// mmhost names it (a host call's name, or an XML request type code), whether
// it was answered as a refusal or a failure, and an XML request's operation
// type attribute.  The oracles choose a rule by the request and the operation
// that made a change (RowChange::operation).
//
// Thread-safety: values.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mm::oracle {

struct RequestContext {
  // mmhost's handler word: "onMsgLibraryControl", or an XML request type
  // code as "0x0df0eb05" (forHandler writes any spelling of a code so).
  std::string handler;
  // Answered as a refusal or a failure (mmhost's exit status 1).
  bool failed = false;
  // The operation type of an XML request: its root element's operationType
  // attribute, else its operation attribute; 0 when it has neither.
  int64_t operationType = 0;
  // The domain a binary request's first domain element (4106) names, as
  // mmhost's argument "4106=i:7" gives it; nothing when it carries none.
  std::optional<int64_t> domainElement;

  // True when the request reached WORD (a host call's name, compared without
  // regard to case, or an XML request type code in any spelling).
  bool is(std::string_view word) const;
  // True when a change made at OPERATION (the operation element the walk of
  // the writing thread last reached, RowChange::operation) is one of
  // HANDLER's (is()) at one of OPERATIONS and, for an XML request, of one of
  // OPERATIONTYPES; an empty set names every one.  The oracles choose their
  // rules by it, so that each operation of a request is held to its own.
  bool madeBy(std::string_view handler, const std::set<int64_t>& operations, const std::set<int64_t>& operationTypes,
              int64_t operation) const;
};

// The context of a request to HANDLER (mmhost's word), answered as FAILED;
// TEXT, an XML request's text, gives its operation type; ARGS, mmhost's
// arguments of a binary request ("4106=i:7"), its domain element.
RequestContext requestContext(const std::string& handler, bool failed, const std::string& text = "",
                              const std::vector<std::string>& args = {});

// "0x0df0eb05" for CODE.
std::string xmlCodeWord(unsigned long long code);

// The operationType attribute of the root element of the XML text TEXT, else
// its operation attribute; 0 when there is neither or it is no number.
int64_t xmlOperationType(const std::string& text);

}  // namespace mm::oracle
