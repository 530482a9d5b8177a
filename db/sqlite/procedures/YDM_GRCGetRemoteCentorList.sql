-- The remote central servers of YDMRemoteCentralServer, in order of child id,
-- then client name.
SELECT
  ClientName AS o_YDClientName,
  InterfaceName AS o_InterfaceName,
  DisplayName AS o_DisplayName,
  ChildId AS o_ChildId
FROM YDMRemoteCentralServer
ORDER BY ChildId, ClientName;
