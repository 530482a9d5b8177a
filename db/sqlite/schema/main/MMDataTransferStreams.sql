-- Transfer streams of data moves between media agents: one row per stream,
-- SourceMAClientId the media agent the data leaves.  A partition move links
-- its substore to its stream in MMSIDBSubStoreToTransferStream.
CREATE TABLE IF NOT EXISTS MMDataTransferStreams (
  TransferStreamId INTEGER PRIMARY KEY,
  SourceMAClientId INTEGER NOT NULL DEFAULT 0
);
