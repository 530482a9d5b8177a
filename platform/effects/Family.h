// The kinds of outside call that the library makes.  Each recorded row and
// each configured answer names its family by familyName().
//
// Thread-safety: pure functions.
#pragma once

namespace mm::effects {

enum class Family {
  Process,          // a child process on this host (the suite's command-line tools)
  Ssh,              // a command run over ssh on another host
  MoveDir,          // the directory move tool on a media agent
  RemoteServer,     // a remote central server (domain migration)
  RemoteService,    // a message to a service on another host (a media agent, a client)
  RegistryPush,     // registry settings pushed to a client
  FirewallPush,     // firewall configuration pushed to a client
  DedupEngine,      // a deduplication engine
  CloudPower,       // the power control of a cloud host
  LibraryHardware,  // an operation of library hardware (robot, drive, virtual tape server)
};

const char* familyName(Family family);

}  // namespace mm::effects
