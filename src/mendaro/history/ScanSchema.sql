-- The scan history: one row per scanned or created text. `id` is the row id.
CREATE TABLE IF NOT EXISTS SCAN (
  id INTEGER PRIMARY KEY,
  text TEXT,
  stamp DOUBLE,
  bin BLOB,
  flag INTEGER,
  latitude DOUBLE,
  longitude DOUBLE
);
-- Everything the history list reads, in its order, apart from the pictures: the list
-- is read from this index alone instead of stepping over every picture in the table.
CREATE INDEX IF NOT EXISTS SCAN_LIST ON SCAN (id, text, stamp, flag, latitude, longitude);
