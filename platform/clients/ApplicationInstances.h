// Application instances whose type the exported utilities ask for: the
// distributed cluster instance and the cloud-apps instance.  Types are the
// numbers kept as the instance's properties in the InstanceProperty table
// (instanceId, name, value): "ClusterType" and "CloudAppsInstanceType".
//
// Thread-safety: one object per thread; each call reads the table afresh.
#pragma once

namespace App {
// The cluster kinds are numbered as the platform stores them.
enum DistributedClusterType : int { DistributedClusterType_Unknown = 0 };
enum CloudAppsInstanceType : int { CloudAppsInstanceType_Unknown = 0 };
}  // namespace App

class DistributedClusterInstance {
 public:
  explicit DistributedClusterInstance(int instanceId) : instanceId_(instanceId) {}
  virtual ~DistributedClusterInstance() = default;
  DistributedClusterInstance(const DistributedClusterInstance&) = delete;
  DistributedClusterInstance& operator=(const DistributedClusterInstance&) = delete;

  // 0 and TYPE set when the instance has a cluster type; non-zero (TYPE
  // unchanged) otherwise.  CONTEXT may be null.
  int getClusterType(App::DistributedClusterType& type, void* context);

 private:
  int instanceId_;
};

class CloudAppsInstance {
 public:
  explicit CloudAppsInstance(int instanceId) : instanceId_(instanceId) {}
  virtual ~CloudAppsInstance() = default;
  CloudAppsInstance(const CloudAppsInstance&) = delete;
  CloudAppsInstance& operator=(const CloudAppsInstance&) = delete;

  // 0 and TYPE set when the instance has a cloud-apps type; non-zero (TYPE
  // unchanged) otherwise.  CONTEXT may be null.
  int getInstanceType(App::CloudAppsInstanceType& type, void* context);

 private:
  int instanceId_;
};
