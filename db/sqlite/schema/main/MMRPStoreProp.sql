-- Named properties of RP stores (MMRPStore), one row per (store, name); the
-- value is text ("OffPeak Schedule": the off-peak pruning window as an
-- EVGui::IntervalWindow document).
CREATE TABLE IF NOT EXISTS MMRPStoreProp (
  RPStoreId     INTEGER NOT NULL,
  PropertyName  TEXT NOT NULL COLLATE NOCASE,
  PropertyValue TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (RPStoreId, PropertyName)
);
