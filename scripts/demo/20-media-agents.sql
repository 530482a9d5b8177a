-- Two media agents (clients of the central server); ma1 controls the tape
-- library.  No password is stored: client passwords stay empty.
INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES
  (1, 'ma1', 'ma1.example.test', 'Media agent 1', 0),
  (2, 'ma2', 'ma2.example.test', 'Media agent 2', 0);
INSERT INTO MMLibraryController (LibraryControllerId, LibraryId, ClientId) VALUES
  (1, 1, 1);
