-- Domain 4, served by the remote central server remote-cs.example: the
-- domain migration fetches its tree.
INSERT INTO APP_Domion (id, aliasName, ctGUID) VALUES (4, 'remotedomain', 'guid-remote-4');
