// The requests the two-writer oracle meets at the places they let other
// writers in (TwoWriterPointsTest.cpp, TwoWriterPlacesTest.cpp): every
// demo request and seed (RequestCorpus.h); the oracle's own requests, each
// with the rows and answers of the outside world it needs (a request of
// several operations whose earlier operation lets others in with a later
// one after it, a request whose rights come the ways the corpus does not
// take); and, for a request whose run makes a call its database does not
// answer as taken (a failure code, no answer), the same request explored
// with those calls answered as taken, so that the way a request takes when
// the other side takes its call is met too.
//
// Thread-safety: one thread (the databases are process-wide).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "oracles/RequestCorpus.h"
#include "oracles/TwoWriterRun.h"

namespace mm::test {

// What a request's database needs beyond the corpus database before it
// runs: rows of the main file and of the platform file (answers of the
// outside world).  None for a corpus request.
struct Fixture {
  std::vector<OtherWrite> main;
  std::vector<OtherWrite> platform;
};

// OtherWrite of one statement without binds.
OtherWrite sqlWrite(const std::string& statement);

// A request the oracle meets at its places: a corpus request, one of the
// oracle's own, or a request explored with the calls of ANSWERS answered
// as taken.
struct PlaceRequest {
  CorpusRequest request;
  Fixture fixture;
  CallAnswers answers;
};

// REQUEST's database put back as built, with FIXTURE made on it; ERROR set
// when it cannot be made.
std::string preparedDatabase(const CorpusRequest& request, const Fixture& fixture, std::string& error);

// The corpus's requests, then the oracle's own (each as a PlaceRequest with
// its fixture and answers).
const std::vector<PlaceRequest>& placeRequests();

// Of SERVED (REQUEST's run as its own user, its calls of REQUEST.answers
// answered as taken), the same request with every call its runs make that
// the other side does not take (callsNotTaken) answered as taken, found
// again until no call is left untaken (a few rounds at most), with its run
// as OUT; none when every call was taken.  ERROR set when a run fails.
std::optional<PlaceRequest> explored(const PlaceRequest& request, const PointsRun& served, PointsRun& out,
                                     std::string& error);

// The operation elements (4001) REQUEST carries: a request of several takes
// them in turn, each after the one before.
int operationElements(const CorpusRequest& request);

}  // namespace mm::test
