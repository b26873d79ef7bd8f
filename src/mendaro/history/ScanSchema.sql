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
