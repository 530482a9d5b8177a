// KVMMContainer: container calls through MMContainerDB, errors kept here.
#include "platform/movement/KVMMContainer.h"

#include "platform/movement/MMContainerDB.h"

#include <vector>

// Forwards each container request to an engine object built for that one call, with a null
// transaction, and copies the outcome into this object's own last error. The operations differ
// only in the lambda they hand to run, so a failure is kept the same way whichever one met it.
template <class Call>
int KVMMContainer::run(Call call) {
  MMContainerDB store(m_debug);
  const int code = call(store);
  // The text is fetched here because store, and the error it holds, ends with this function.
  return setLastError(code, store.getErrorText());
}

int KVMMContainer::addContainer(MMContainerInfo& info) {
  return run([&](MMContainerDB& store) { return store.add(info, nullptr); });
}

int KVMMContainer::updateContainer(MMContainerInfo info) {
  return run([&](MMContainerDB& store) { return store.update(info, nullptr); });
}

int KVMMContainer::deleteContainer(int id) {
  return run([&](MMContainerDB& store) { return store.remove(id, nullptr); });
}

int KVMMContainer::removeMediaFromContainer(int id) {
  return run([&](MMContainerDB& store) { return store.removeMedia(id, nullptr); });
}

int KVMMContainer::moveMediaBetweenContainers(int fromId, int toId) {
  return run([&](MMContainerDB& store) { return store.moveMedia(fromId, toId, nullptr); });
}

int KVMMContainer::setMediaContainer(const MediaIdInfo* records, int count, int id) {
  // Only the media ids go on to the engine; with a count of 0 or less the list stays empty and
  // records is not read.
  std::vector<int> media;
  for (int i = 0; i < count; ++i) media.push_back(records[i].MediaId);
  return run([&](MMContainerDB& store) { return store.setMedia(media, id, nullptr); });
}
