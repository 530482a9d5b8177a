-- The remote central server that this central server knows: requests of the
-- domain migration and the scheduled export may name only it.
INSERT INTO YDMRemoteCentralServer (ClientName, InterfaceName, DisplayName, ChildId)
VALUES ('remotecs', 'remote-cs.example', 'Remote central server', 2);
