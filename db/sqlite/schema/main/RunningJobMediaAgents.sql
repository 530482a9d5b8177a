-- The one rule for "a job runs on a media agent": each job of the job
-- service that has not ended (JMJobInfo.state neither 2 nor 5) with each
-- media agent name it carries: its own shortMediaAgent and, for a job with
-- an administrative row, that row's srcMediaAgent and destMediaAgent.
-- Empty names are left out.  A name is a client's APP_Client.name or
-- net_hostname, compared without regard to case (MediaAgentNames).
CREATE VIEW IF NOT EXISTS RunningJobMediaAgents (jobId, domionId, opType, MediaAgentName) AS
  SELECT j.jobId, j.domionId, j.opType, j.shortMediaAgent
  FROM JMJobInfo j
  WHERE j.state NOT IN (2, 5) AND COALESCE(j.shortMediaAgent, '') <> ''
  UNION
  SELECT j.jobId, j.domionId, j.opType, a.srcMediaAgent
  FROM JMJobInfo j JOIN JMAdminJobInfoTable a ON a.jobId = j.jobId AND a.domionId = j.domionId
  WHERE j.state NOT IN (2, 5) AND COALESCE(a.srcMediaAgent, '') <> ''
  UNION
  SELECT j.jobId, j.domionId, j.opType, a.destMediaAgent
  FROM JMJobInfo j JOIN JMAdminJobInfoTable a ON a.jobId = j.jobId AND a.domionId = j.domionId
  WHERE j.state NOT IN (2, 5) AND COALESCE(a.destMediaAgent, '') <> '';

-- The names a client answers to: its name and its network host name.
CREATE VIEW IF NOT EXISTS MediaAgentNames (ClientId, Name) AS
  SELECT c.id, c.name FROM APP_Client c WHERE COALESCE(c.name, '') <> ''
  UNION
  SELECT c.id, c.net_hostname FROM APP_Client c WHERE COALESCE(c.net_hostname, '') <> '';
