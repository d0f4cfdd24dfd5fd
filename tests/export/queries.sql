-- The README's queries on an analytics export loaded into SQLite as export(row TEXT), one JSON row
-- per line. Each query is one statement after its "-- name:" line.
-- name: events
CREATE VIEW events AS
SELECT json_extract(row, '$.event_date') AS event_date,
       json_extract(row, '$.event_name') AS event_name,
       json_extract(row, '$.user_pseudo_id') AS user_pseudo_id,
       json_extract(row, '$.event_params') AS event_params
FROM export;
-- name: dau
SELECT event_date, count(DISTINCT user_pseudo_id) AS dau
FROM events GROUP BY event_date ORDER BY event_date;
-- name: d1_retention
WITH cohort AS (
  SELECT user_pseudo_id, date(substr(event_date, 1, 4) || '-' || substr(event_date, 5, 2) || '-' ||
                              substr(event_date, 7, 2)) AS day
  FROM events WHERE event_name = 'first_open'),
active AS (
  SELECT DISTINCT user_pseudo_id, date(substr(event_date, 1, 4) || '-' || substr(event_date, 5, 2) || '-' ||
                                       substr(event_date, 7, 2)) AS day
  FROM events)
SELECT c.day AS cohort, count(*) AS installs, count(a.user_pseudo_id) AS retained
FROM cohort c LEFT JOIN active a ON a.user_pseudo_id = c.user_pseudo_id AND a.day = date(c.day, '+1 day')
GROUP BY c.day ORDER BY c.day;
-- name: sessions
SELECT event_date, count(DISTINCT user_pseudo_id || '.' || (
         SELECT json_extract(p.value, '$.value.int_value') FROM json_each(event_params) p
         WHERE json_extract(p.value, '$.key') = 'ga_session_id')) AS sessions
FROM events WHERE event_name = 'session_start' GROUP BY event_date ORDER BY event_date;
-- name: revenue_by_format
SELECT (SELECT json_extract(p.value, '$.value.string_value') FROM json_each(event_params) p
        WHERE json_extract(p.value, '$.key') = 'AdFormat') AS format,
       sum(round(1e6 * (SELECT coalesce(json_extract(p.value, '$.value.int_value'),
                                         json_extract(p.value, '$.value.float_value'),
                                         json_extract(p.value, '$.value.double_value'))
                        FROM json_each(event_params) p WHERE json_extract(p.value, '$.key') = 'value'))) AS micros
FROM events WHERE event_name = 'AdPaid' GROUP BY format ORDER BY format;
-- name: revenue_by_day
SELECT event_date,
       sum(round(1e6 * (SELECT coalesce(json_extract(p.value, '$.value.int_value'),
                                         json_extract(p.value, '$.value.float_value'),
                                         json_extract(p.value, '$.value.double_value'))
                        FROM json_each(event_params) p WHERE json_extract(p.value, '$.key') = 'value'))) AS micros
FROM events WHERE event_name = 'AdPaid' GROUP BY event_date ORDER BY event_date;
