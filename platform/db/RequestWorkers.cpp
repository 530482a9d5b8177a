// The share of RequestWorkers.h: a request's stop and granted questions, as
// its workers see them.
#include "platform/db/RequestWorkers.h"

#include "platform/db/Engine.h"
#include "platform/log/LogSink.h"

namespace mm::db::detail {

bool RequestShare::mayHandOver() {
  ThreadState* ts = threadStateIfAlive();
  // The grants live in the request thread's own state, so a worker passing work on is checked
  // against the questions already handed over and leaves that list as it is.
  if (ts == nullptr || ts->share.get() != this) {
    std::string ignored;
    return holdsForWorker(ignored);
  }
  std::string error;
  if (!mayActNow(*ts, error)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Rebuilt whole, so a second hand-over does not repeat the first one's questions.
  questions_.clear();
  for (const ThreadState::Grant& grant : ts->grants) questions_.push_back(questionForWorkers(grant));
  return true;
}

void RequestShare::noteStop(const std::string& why, Regrant stop) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty reason means no stop.
  if (!stopped_.empty()) return;
  stopped_ = why;
  stop_ = stop;
}

bool RequestShare::stop(std::string& why, Regrant& stop) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_.empty()) return false;
  why = stopped_;
  stop = stop_;
  return true;
}

bool RequestShare::holdsForWorker(std::string& error) {
  std::vector<GrantQuestion> questions;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopped_.empty()) {
      error = stopped_;
      return false;
    }
    // Copied so that no question runs under the lock, while a hand-over may replace the list.
    questions = questions_;
  }
  for (const GrantQuestion& question : questions) {
    std::string why;
    const Regrant answer = question(why);
    if (answer == Regrant::Holds) continue;
    // Without a text, noteStop would record nothing visible as a stop.
    if (why.empty()) why = "a right the request was granted could not be asked again";
    mm::log::write(mm::log::Level::Error, "mm::db::RequestWorkers",
                   "the request is stopped by its worker: a right it was granted no longer holds: " + why);
    noteStop(why, answer);
    std::lock_guard<std::mutex> lock(mutex_);
    // Read back rather than taken from why: if two workers fail together, both report the stop
    // noted first.
    error = stopped_;
    return false;
  }
  return true;
}

// The cast also gives null for a link of another type.
RequestShare* workerShare() { return dynamic_cast<RequestShare*>(mm::sys::requestLink().get()); }

}  // namespace mm::db::detail
