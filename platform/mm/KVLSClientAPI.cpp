// KVLSClientAPI: questions to a library server through platform/effects.
#include "platform/mm/KVLSClientAPI.h"

#include "platform/effects/Effects.h"
#include "platform/mm/NamedEntries.h"

int KVLSClientAPI::getLibraryConfigParams(int libraryNumber, std::string& configuration, int& turInterval,
                                          const std::string& host) {
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::LibraryHardware, "getLibraryConfigParams", host, ""},
      {std::to_string(libraryNumber)});
  // The output is looked at only after the server was reached and answered 0.
  if (!answer.reached() || answer.code != 0) return -1;
  const size_t newline = answer.output.find('\n');
  const std::string_view output(answer.output);
  // Without a newline, substr(0, npos) takes the whole output as the interval. "30\nA=1;B=0" gives
  // 30 and "A=1;B=0"; a plain "30" gives 30 and an empty configuration.
  const auto interval = mm::mmlists::wholeNumber(output.substr(0, newline));
  if (!interval) return -1;
  // Both results are assigned only after the last check has passed, which keeps the caller's
  // values intact on -1. Newlines after the first stay in the configuration.
  turInterval = *interval;
  configuration = newline == std::string::npos ? std::string() : answer.output.substr(newline + 1);
  return 0;
}

int KVLSClientAPI::updateLibraryConfigParams(int libraryNumber, const std::string& configuration, int turInterval,
                                             const std::string& host) {
  // The argument order, number, interval, configuration, is part of the request's form and must be
  // kept.
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::LibraryHardware, "updateLibraryConfigParams", host, ""},
      {std::to_string(libraryNumber), std::to_string(turInterval), configuration});
  return answer.reached() && answer.code == 0 ? 0 : -1;
}
