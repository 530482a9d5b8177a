-- Proxies of virtual clients (hypervisor and cloud accounts): one row per
-- virtual client and a client that acts for it, both by client id.  A client
-- with at least one proxy is a virtual client that can control the power of
-- cloud media agents.
CREATE TABLE App_VirtualClientProxy (
  virtualClientId INTEGER NOT NULL,
  proxyClientId   INTEGER NOT NULL,
  PRIMARY KEY (virtualClientId, proxyClientId)
);
CREATE INDEX App_VirtualClientProxy_Proxy ON App_VirtualClientProxy (proxyClientId);
