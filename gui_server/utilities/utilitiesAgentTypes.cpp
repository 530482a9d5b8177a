// The agent type tables and the default number of backup streams, which
// for file-system agents depends on the client's version and kind.
#include "gui_server/utilities/utilitiesAgentTypes.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "gui_server/utilities/utilitiesVersion.h"
#include "platform/clients/ApplicationInstances.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"

namespace {

// Answers questions about agent type numbers by looking them up in fixed lists. Family, Unix kind
// and case sensitivity depend on the number alone. The default stream count first sends one group
// of types to streamsByClient, which asks about the client's version and kind, and settles the
// others in a switch, two of them by instance type. There, 0 is a real answer and differs from -1,
// which means no default.
bool oneOf(unsigned long value, std::initializer_list<unsigned long> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Streams for an agent whose default depends on its client.
int streamsByClient(int clientId, void* context) {
  if (clientId <= 0) return 4;
  // If the version cannot be read it stays 0, which passes both version tests below and leaves the
  // decision to the client's kind.
  int version = 0;
  int servicePack = 0;
  std::string text;
  if (ClientProperties(clientId).getVersionInfo(text, context) == 0) {
    // The version is the number of the text's first two characters.
    const std::string head = text.substr(0, 2);
    for (char c : head) {
      // Stops at a non-digit, so a head of "9." gives 9 and "11" gives 11.
      if (c < '0' || c > '9') break;
      version = version * 10 + (c - '0');
    }
    int minor = 0;
    ParseSPVersionInfo(text, servicePack, minor);
  }
  if (version >= 1 && version <= 10) return 4;
  // Version 11 with service pack 22 gives 0 at once; with 21 the client's kind decides.
  if (version == 11 && servicePack > 21) return 0;
  KVClient client(clientId);
  bool nas = false;
  // A kind counts only if its call returned 0; a failed call is treated as "no".
  if (client.isNASClient(nas, context) == 0 && nas) return 0;
  bool nonNdmp = false;
  if ((client.isNonNDMPClient(nonNdmp, context) == 0 && nonNdmp) || version > 11) return 0;
  return 4;
}

}  // namespace

bool IsUnixTypeFS(unsigned long agentType) {
  return oneOf(agentType, {13, 17, 18, 19, 20, 21, 29, 36, 38, 40, 48, 63, 64, 66, 74, 75, 88});
}

int GetSCPWexType(unsigned long agentType) {
  if (oneOf(agentType, {1, 93})) return 1;
  if (oneOf(agentType, {11, 33, 34, 42, 43, 91})) return 2;
  if (oneOf(agentType, {17, 18, 19, 20, 21, 29, 36, 38, 63, 74})) return 3;
  if (oneOf(agentType, {12, 86})) return 4;
  return 0;
}

bool IsBackupSetCaseSensitive(unsigned long agentType) { return oneOf(agentType, {4, 16, 70}); }

int getDefaultNumberofBackupStreams(int agentType, int clientId, int instanceId, void* context) {
  // A negative type becomes a huge unsigned number, matches nothing here and ends at -1 in the
  // switch.
  if (oneOf(static_cast<unsigned long>(agentType),
            {1, 11, 17, 18, 19, 20, 21, 29, 33, 34, 36, 42, 43, 63, 74})) {
    return streamsByClient(clientId, context);
  }
  switch (agentType) {
    case 38:
      return 4;
    case 64: {
      if (instanceId <= 0) return 4;
      // Set beforehand, so the comparison has a defined value even if the call writes nothing.
      App::DistributedClusterType type = App::DistributedClusterType_Unknown;
      DistributedClusterInstance(instanceId).getClusterType(type, context);
      return type == 1 || type == 15 ? 4 : 0;
    }
    case 106:
      return 5;
    case 12:
      return 2;
    case 134: {
      if (instanceId <= 0) return -1;
      App::CloudAppsInstanceType type = App::CloudAppsInstanceType_Unknown;
      CloudAppsInstance(instanceId).getInstanceType(type, context);
      return type == 33 || type == 34 ? 0 : -1;
    }
    default:
      return -1;
  }
}
