-- Virtual/physical client associations: one row per virtual client and a
-- physical client it is associated with (the machine it runs on, or one it
-- stands for).
CREATE TABLE App_VMorPMAssociation (
  virtualClientId  INTEGER NOT NULL,
  physicalClientId INTEGER NOT NULL,
  PRIMARY KEY (virtualClientId, physicalClientId)
);
CREATE INDEX App_VMorPMAssociation_Physical ON App_VMorPMAssociation (physicalClientId);
