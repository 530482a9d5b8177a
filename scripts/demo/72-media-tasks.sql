-- The installation's base folder, where the prefetch request finds the ssh
-- key of the virtual tape library servers.
INSERT INTO Registry (Section, Name, Value) VALUES ('Base', 'dORVEXHOME', '/opt/mediamanager/Base');
