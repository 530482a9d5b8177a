// Instance types from the InstanceProperty table.
#include "platform/clients/ApplicationInstances.h"

#include "platform/clients/PropertyTable.h"

namespace {

// Shared by both instance classes: a false from readNumberProperty becomes -1 and leaves TYPE
// alone, so the callers test the result before they cast the number to their enum.
int readType(int instanceId, const char* name, int& type) {
  long long n = 0;
  if (!mm::clients::readNumberProperty(mm::clients::PropertyOwner::Instance, instanceId, name, n)) {
    return -1;
  }
  type = static_cast<int>(n);
  return 0;
}

}  // namespace

int DistributedClusterInstance::getClusterType(App::DistributedClusterType& type, void* /*context*/) {
  int value = 0;
  if (readType(instanceId_, "ClusterType", value) != 0) return -1;
  // The cast does not check the number: a stored 5 comes back as 5 although the enum names only 0,
  // which its fixed int type allows.
  type = static_cast<App::DistributedClusterType>(value);
  return 0;
}

int CloudAppsInstance::getInstanceType(App::CloudAppsInstanceType& type, void* /*context*/) {
  int value = 0;
  if (readType(instanceId_, "CloudAppsInstanceType", value) != 0) return -1;
  type = static_cast<App::CloudAppsInstanceType>(value);
  return 0;
}
