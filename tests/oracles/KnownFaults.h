// The faults of the product that the oracles' newest judgements find today,
// each with the fault it is: one list, in one place, which is emptied as the
// fixes of those faults merge (a row whose fault is mended is removed with
// its fix).  A problem that a row matches is no failure of its test (the
// row names the fault); every other problem of those judgements fails.
//
// Thread-safety: constant data.
#pragma once

#include <string_view>
#include <vector>

namespace mm::test {

// The judgements the rows name.
inline constexpr std::string_view kEndStateJudgement = "end state";
inline constexpr std::string_view kValueReadBeforeJudgement = "value read before a place";
inline constexpr std::string_view kTurnLockJudgement = "write lock at a turn's begin";

struct KnownFault {
  // The request's handler as the oracles name it (RequestContext's:
  // "0x0dd827c5", "onMsgMediaAgentControl").
  std::string_view handler;
  // The judgement: "end state" (EndStates.h), "value read before a place"
  // (TwoWriterPointsTest.cpp's value changer), "write lock at a turn's
  // begin" (any judgement of WholeOrNothingTest.cpp's runs with the write
  // lock held at a turn's begin).
  std::string_view judgement;
  // What the problem holds, as a regular expression (ECMAScript) searched
  // in it: the unit it names and what is wrong with it ("store \\[\\d+\\] was
  // put back", a unit a request makes taking the id the database gives),
  // or the value recorded.
  std::string_view holds;
  // The fault, as the issue that lists it names it.
  std::string_view fault;
};

const std::vector<KnownFault>& knownFaults();

// The row that PROBLEM, of JUDGEMENT for a request of HANDLER, is, or null.
const KnownFault* knownFault(std::string_view handler, std::string_view judgement, std::string_view problem);

}  // namespace mm::test
