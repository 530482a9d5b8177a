-- Data interface pairs: the client group "Proxies" and two pipelines of ma1,
-- one to ma2 (active) and one to the group, whose end has no interface of
-- its own; ma1's default data interface and recorded addresses.
INSERT INTO APP_ClientGroup (id, name) VALUES
  (1, 'Proxies');
INSERT INTO archPipeline (pipelineId, srcClientId, destClientId, srcClientGroupId, destClientGroupId,
                          srcInterface, destInterface, status) VALUES
  (1, 1, 2, 0, 0, '10.0.0.1', '10.0.0.2', 1),
  (2, 1, 0, 0, 1, 'ma1.example.test', '', 0);
INSERT INTO ClientProperty (clientId, name, value) VALUES
  (1, 'DataPipeInterface', 'ma1.example.test'),
  (1, 'IPAddresses', '10.0.0.1, 192.168.7.1');
