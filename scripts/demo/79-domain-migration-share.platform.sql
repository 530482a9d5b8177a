-- The remote central server answers the tree of domain 4 and takes a shared
-- media agent.
INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES
  ('RemoteServer', 'getRemoteDomionTree', '4', 0, '<DomionTree><client clientId="21" clientName="remoteclient"/></DomionTree>'),
  ('RemoteServer', 'ShareMediaAgent', 'remote-cs.example*remotecs', 0, '');
